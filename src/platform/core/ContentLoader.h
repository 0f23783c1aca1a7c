#pragma once

#include <filesystem>
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class World;
class GameObject;
struct Scene;

// Reads scene and template files: JSON with comments, describing object trees and the field
// values of their components. Every error is a ContentError naming the file and the JSON path
// (or the line, for a file that is not JSON at all).
//
//   { "objects": [ { "name": "Spawner", "tag": "", "active": true,
//                    "position": [0, 1, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "Spinner", "enabled": true, "speed": 2.5,
//                                      "target": "Spawner/arm" } ],
//                    "children": [ ... ] } ] }
//
// A template file holds one object in place of the "objects" list. Object paths name a root
// object of the same file, then children by name; {"template": "Prefabs/X"} names a template.
//
// An object (a root or a child, in a scene or a template file) may be a copy of a template:
//
//   { "template": "Prefabs/Fighter", "name": "Player", "tag": "Player", "position": [0, -18, 0],
//     "override": [ { "type": "CharacterController", "isPlayer": true,
//                     "stopper": "GameMode/stopper" } ],
//     "components": [ ... ], "children": [ ... ] }
//
// It starts as a copy of the template's root, made as World::instantiate makes one (handles
// inside the copy point into the copy). Then its name, tag, active, position, rotation and scale
// replace the template's, "components" and "children" are added, and each "override" entry sets
// fields of the first component of its type already on the copy, or on the object below it that
// its "path" names ({"path": "Torso/Head", "type": "SpriteRenderer", "color": "#ff8080"}). Paths of
// the same file reach into the copy ("GameMode/Player/Rig/Hand"). A copy inside a scene is made
// without hooks and starts with the rest of the scene; one inside a template file stays dormant. A
// template may not contain a copy of itself, directly or through others.
namespace content {

// How deep an object tree of content may go, copies of templates included. Every walk of a tree
// (building, copying, activating, destroying) recurses, and a file nested thousands of levels deep
// would exhaust the stack; real trees stay below a dozen levels.
inline constexpr int kMaxObjectDepth = 64;

// The file's JSON. A file that is not JSON, or holds a number beyond a double's range, fails with
// the line and column.
nlohmann::json parseFile(const std::filesystem::path& file);
// Builds the scene file's objects into `scene` without running any hook.
void loadScene(World& world, Scene& scene, const std::filesystem::path& file);
// A scene file read and parsed, to build from more than once without reading it again (the
// start-up check builds the first scene from the tree its load then builds from).
struct ParsedScene;
std::shared_ptr<const ParsedScene> parseScene(const std::filesystem::path& file);
const std::filesystem::path& parsedFile(const ParsedScene& parsed);
void loadScene(World& world, Scene& scene, const ParsedScene& parsed);
// Builds a template file's object tree into the world's dormant scene.
GameObject& loadTemplate(World& world, const std::filesystem::path& file);

}  // namespace content
}  // namespace engine
