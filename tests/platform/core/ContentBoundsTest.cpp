#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/LoadContext.h"
#include "platform/resources/ContentError.h"

namespace {

using engine::content::kMaxObjectDepth;

// `levels` objects, each the only child of the one above; the innermost is called "bottom".
std::string chain(int levels) {
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += R"({"name": "o", "children": [)";
    text += R"({"name": "bottom"})";
    for (int i = 1; i < levels; ++i)
        text += "]}";
    return text;
}

std::string nested(int levels, char open, char close, const std::string& inner) {
    std::string key = open == '{' ? R"("a": )" : "";
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open + key;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

class ContentBounds : public ::testing::Test {
protected:
    enginetest::TempContent content;
    std::unique_ptr<engine::Engine> engine = enginetest::makeEngine(content.root());
    engine::World& world() { return engine->world(); }

    // The message of loading `scene` as scenes/menu, or "" when it loads.
    std::string loadError(const std::string& scene) {
        content.write("scenes/menu.json", scene);
        try {
            world().loadSceneNow("scenes/menu");
        } catch (const engine::ContentError& e) {
            EXPECT_TRUE(world().scenes().empty()) << "no half-built scene stays";
            return e.what();
        }
        return "";
    }
};

// Every walk of a tree recurses: a tree thousands deep is refused by its path, never followed.
TEST_F(ContentBounds, ObjectTreesStopAtTheirDepthNamingThePath) {
    EXPECT_EQ(loadError(R"({"objects": [)" + chain(kMaxObjectDepth) + "]}"), "");
    ASSERT_NE(world().find("bottom"), nullptr);

    std::string path = "menu.json: /objects/0";
    for (int i = 1; i < kMaxObjectDepth + 1; ++i)
        path += "/children/0";
    const std::string limit = path + ": objects nested deeper than 64 levels";
    EXPECT_EQ(loadError(R"({"objects": [)" + chain(kMaxObjectDepth + 1) + "]}").find(limit),
              content.root().string().size() + std::string("/scenes/").size());
    EXPECT_NE(loadError(R"({"objects": [)" + chain(14000) + "]}").find(limit), std::string::npos);
}

TEST_F(ContentBounds, CopiesOfTemplatesAddTheirDepth) {
    content.write("Prefabs/Tall.json", chain(40));
    // 25 levels above the copy, whose root is the 25th: 24 + 40 levels in all.
    std::string scene = chain(25);
    scene.replace(scene.find(R"({"name": "bottom"})"), 18, R"({"template": "Prefabs/Tall"})");
    EXPECT_EQ(loadError(R"({"objects": [)" + scene + "]}"), "");

    content.write("Prefabs/Taller.json",
                  R"({"name": "t", "children": [{"template": "Prefabs/Tall"}]})");
    scene.replace(scene.find("Prefabs/Tall"), 12, "Prefabs/Taller");
    EXPECT_NE(loadError(R"({"objects": [)" + scene + "]}")
                  .find("/template: the copy of \"Prefabs/Taller\" here nests objects deeper than "
                        "64 levels"),
              std::string::npos);
    // A template file itself is bounded as a scene is.
    content.write("Prefabs/Deep.json", chain(kMaxObjectDepth + 1));
    EXPECT_THROW(world().loadTemplate("Prefabs/Deep"), engine::ContentError);
}

struct Deep {
    const char* title;
    std::string scene;
    const char* expected;  // a part of the message
};

void PrintTo(const Deep& d, std::ostream* os) {
    *os << d.title;
}

class DeepValues : public ContentBounds, public ::testing::WithParamInterface<Deep> {};

// A value nested 14,000 deep anywhere is read and thrown away without recursion, and the numbers
// that no field can hold are named where they stand.
TEST_P(DeepValues, AreRefusedWithTheFileAndThePlace) {
    const std::string message = loadError(GetParam().scene);
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message.substr(0, 300);
}

std::string recorder(const std::string& fields) {
    return R"({"objects": [{"name": "a", "components": [{"type": "Recorder", )" + fields + "}]}]}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeepValues,
    ::testing::Values(
        Deep{"lists in a number field", recorder(R"("speed": )" + nested(14000, '[', ']', "1")),
             "menu.json: /objects/0/components/0/speed: expected a number, got a list"},
        Deep{"objects in a list field",
             recorder(R"("targets": [)" + nested(14000, '{', '}', "null") + "]"),
             "/objects/0/components/0/targets/0: expected an object path"},
        Deep{
            "lists in a position",
            R"({"objects": [{"name": "a", "position": [)" + nested(14000, '[', ']', "") + ", 0]}]}",
            "/objects/0/position/0: expected a number, got a list"},
        Deep{"lists beside the objects",
             R"({"objects": [], "notes": )" + nested(14000, '[', ']', "") + "}",
             "menu.json: /notes: unknown member \"notes\""},
        Deep{"an unclosed nest", nested(14000, '[', ']', "").substr(0, 20000),
             "menu.json:1:20001: not valid JSON"},
        Deep{"a number beyond a double",
             "{\n  \"objects\": [{\"name\": \"a\", \"rotation\": 1e999}]\n}",
             "menu.json:2:41: the number 1e999 is out of range"},
        Deep{"a negative one", recorder("\"speed\":\n -1e400"),
             "menu.json:2:2: the number -1e400 is out of range"},
        Deep{"a number beyond a float", recorder(R"("speed": 1e300)"),
             "/objects/0/components/0/speed: the number 1e+300 is out of range"},
        Deep{"a scale beyond a float", R"({"objects": [{"name": "a", "scale": -3.5e38}]})",
             "/objects/0/scale: the number -3.5e+38 is out of range"}));

// The JSON library's own errors, for a value of a type that a reader did not check, still name
// the file and the place.
TEST(LoadContextGuard, NamesThePlaceOfALibraryError) {
    struct Context : engine::LoadContext {
        Context() : LoadContext("file.json") {}
        engine::GameObject* object(std::string_view) override { return nullptr; }
        engine::GameObject* templateRoot(std::string_view) override { return nullptr; }
        engine::Resources& resources() override { throw std::logic_error("unused"); }
    } ctx;
    try {
        ctx.guard([&] {
            engine::JsonScope a(ctx, "states");
            engine::JsonScope b(ctx, 2);
            (void)nlohmann::json(5).get<std::string>();
        });
        FAIL();
    } catch (const engine::ContentError& e) {
        EXPECT_STREQ(e.what(), "file.json: /states/2: type must be string, but is number");
    }
}

}  // namespace
