/*
 * Loads small scenes and a template from temporary content and checks how a button's onClick data
 * is tied to an operation on a component. Broken data must throw a ContentError during loading,
 * with the file, the JSON path and the reason in its message, and leave no objects behind. Valid
 * data is followed through click() to the Shop component, which records the arguments it was
 * opened with. The last test makes sure that an instantiated template no longer points at the
 * original's objects.
 */
#include <gtest/gtest.h>

#include "../core/TestWorld.h"
#include "UiWorld.h"
#include "platform/resources/ContentError.h"
#include "platform/ui/Button.h"

using uitest::Shop;

namespace {

// A scene whose button carries `button` (the members after "type") and whose label carries
// `label`.
std::string scene(const std::string& button, const std::string& label = "") {
    // The two strings are pasted in right after the "type" member, so each must be empty or begin
    // with a comma. The order of objects here fixes the paths in the tests: Canvas is /objects/1,
    // Buy is its child 0 and Title its child 1, and the Button or Label is component 1 of its
    // object.
    return R"({ "objects": [
      { "name": "Shop", "components": [ { "type": "Shop" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Buy", "components": [ { "type": "UiRect" }, { "type": "Button" )" +
           button + R"( } ] },
          { "name": "Title", "components": [ { "type": "UiRect" }, { "type": "Label" )" +
           label + R"( } ] } ] } ] })";
}

TEST(Binding, ABrokenBindingIsAContentErrorNamingFileAndPath) {
    struct Case {
        const char* button;
        const char* label;
        const char* path;  // JSON path under the scene file's name
        const char* says;
    };
    const std::string onClick = "/objects/1/children/0/components/1/onClick";
    // Without a "component" member the operation is looked up among the target's components, so a
    // misspelt name gives a different message in the first case and the last. A missing argument
    // is reported at the operation, a wrong or surplus one at the argument itself. An empty path
    // means the error belongs to the binding as a whole, and in a list the index comes first, as
    // in "/1/operation".
    const Case cases[] = {
        {R"(, "onClick": {"target": "Shop", "component": "Shop", "operation": "opne"})", "",
         "/operation", "Shop has no operation \"opne\" (its operations: open, close, moved)"},
        {R"(, "onClick": {"target": "Shop", "operation": "open", "text": "sword"})", "", "/text",
         "takes a whole number"},
        {R"(, "onClick": {"target": "Shop", "operation": "open", "int": 1.5})", "", "/int",
         "expected a whole number"},
        {R"(, "onClick": {"target": "Shop", "operation": "open"})", "", "/operation",
         "the binding gives none"},
        {R"(, "onClick": {"target": "Shop", "operation": "close", "int": 1})", "", "/int",
         "takes no argument"},
        {R"(, "onClick": {"target": "Shopp", "operation": "open", "int": 1})", "", "/target",
         "no object at path \"Shopp\""},
        {R"(, "onClick": {"target": "Shop", "component": "Shopp", "operation": "open"})", "",
         "/component", "unknown component type \"Shopp\""},
        {R"(, "onClick": {"target": "Shop", "component": "Label", "operation": "open"})", "",
         "/component", "object \"Shop\" has no Label component"},
        {R"(, "onClick": {"target": "Canvas", "operation": "open", "int": 1})", "", "/operation",
         "no component of object \"Canvas\" has an operation \"open\""},
        {R"(, "onClick": {"target": "Shop", "operation": "open", "int": 1, "bool": true})", "",
         "/int", "one argument"},
        {R"(, "onClick": {"target": "Shop", "operation": "open", "arg": 1})", "", "/arg",
         "unknown member \"arg\""},
        {R"(, "onClick": {"operation": "open", "int": 1})", "", "", "needs \"target\""},
        {R"(, "onClick": "Shop.open")", "", "", "expected a binding"},
        {R"(, "onClick": [{"target": "Shop", "operation": "open", "int": 1},
                          {"target": "Shop", "operation": "opne"}])",
         "", "/1/operation", "no component of object \"Shop\" has an operation \"opne\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Content and world are made anew for each case, so nothing loaded by an earlier case can
        // satisfy the check that Buy is absent.
        enginetest::TempContent content;
        content.write("scenes/menu.json", scene(c.button, c.label));
        uitest::UiWorld ui(1280, 720, content.root());
        try {
            ui.world.loadSceneNow("scenes/menu");
            // Reached when loading did not throw. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            // The closing ": " pins the end of the path. For the first case the text is
            // "menu.json: /objects/1/children/0/components/1/onClick/operation: ", and an error
            // reported one level higher or deeper would not match.
            const std::string where = "menu.json: " + onClick + c.path + ": ";
            EXPECT_NE(message.find(where), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
        EXPECT_EQ(ui.world.find("Buy"), nullptr) << "no half-built scene";
    }
}

TEST(Binding, AListOfBindingsCallsEachInOrder) {
    enginetest::TempContent content;
    content.write("scenes/menu.json",
                  scene(R"(, "onClick": [{"target": "Shop", "operation": "open", "int": 2},
                                         {"target": "Shop", "operation": "open", "int": 9}])"));
    uitest::UiWorld ui(1280, 720, content.root());
    ui.world.loadSceneNow("scenes/menu");
    auto* button = ui.world.find("Buy")->getComponent<engine::Button>();
    EXPECT_TRUE(button->onClick.has("open"));
    button->click();
    // Different arguments, 2 and 9, make the order visible as well as the number of calls.
    EXPECT_EQ(ui.world.find("Shop")->getComponent<Shop>()->opened, (std::vector<int>{2, 9}));
}

TEST(Binding, OtherBrokenWidgetFieldsNameTheirPathToo) {
    enginetest::TempContent content;
    // "top" is accepted and "sideways" is not, so the message must quote the one bad word and not
    // the whole value.
    content.write("scenes/menu.json", scene("", R"(, "alignment": "top sideways")"));
    uitest::UiWorld ui(1280, 720, content.root());
    try {
        ui.world.loadSceneNow("scenes/menu");
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "menu.json: /objects/1/children/1/components/1/alignment: unknown alignment "
                      "\"sideways\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(Binding, ACopyOfATemplateCallsItsOwnCopyOfTheTarget) {
    enginetest::TempContent content;
    // The button's target is the root of its own template, so it has to be found by name inside
    // the template and not in a scene.
    content.write("Prefabs/Offer.json", R"({
      "name": "Offer", "components": [ { "type": "UiRect" }, { "type": "Shop" } ],
      "children": [ { "name": "Buy", "components": [ { "type": "UiRect" },
          { "type": "Button", "onClick": {"target": "Offer", "operation": "open", "int": 5} } ] } ]
    })");
    uitest::UiWorld ui(1280, 720, content.root());
    engine::GameObject* offer = ui.world.loadTemplate("Prefabs/Offer");
    ASSERT_NE(offer, nullptr);
    engine::GameObject& copy = ui.world.instantiate(*offer, &ui.canvasObject);
    auto* button = copy.findChild("Buy")->getComponent<engine::Button>();
    // The binding holds a reference to a component. Had it been copied as it stands, the click
    // would open the template's Shop, so both the pointer and the two opened lists are checked.
    EXPECT_EQ(button->onClick.calls.at(0).target.get(), copy.getComponent<Shop>());
    button->click();
    EXPECT_EQ(copy.getComponent<Shop>()->opened, std::vector<int>{5});
    EXPECT_TRUE(offer->getComponent<Shop>()->opened.empty());
}

}  // namespace
