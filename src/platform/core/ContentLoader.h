#pragma once

#include <filesystem>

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
namespace content {

nlohmann::json parseFile(const std::filesystem::path& file);
// Builds the scene file's objects into `scene` without running any hook.
void loadScene(World& world, Scene& scene, const std::filesystem::path& file);
// Builds a template file's object tree into the world's dormant scene.
GameObject& loadTemplate(World& world, const std::filesystem::path& file);

}  // namespace content
}  // namespace engine
