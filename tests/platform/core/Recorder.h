/*
 * A component that turns engine callbacks into text, so a test can compare the order of hooks
 * across many objects with one list of strings. Entries have the form label:hook, as in
 * "player:create". The log belongs to the whole process and outlives each world, so a test that
 * reads it must clear it first.
 */
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "platform/core/Component.h"
#include "platform/resources/Resources.h"

namespace enginetest {

// A component that writes every hook it receives into a shared log.
class Recorder : public engine::Component {
public:
    static std::vector<std::string>& log();

    std::string label = "r";
    int count = 0;
    float speed = 0;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Recorder> peer;
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::shared_ptr<engine::TextAsset> text;

    void bump() { ++count; }
    void add(int n) { count += n; }
    // Writes to the log directly, with the words after the hook-like mark "say".
    void say(const std::string& words) { log().push_back(label + ":say " + words); }

protected:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onAfterFrame() override { note("after"); }
    void onDestroy() override { note("destroy"); }
    void onTriggerEnter(engine::Component& other) override {
        note("trigger " + other.gameObject().name);
    }

private:
    // The label is read when the hook runs, so a label set by content before onCreate already
    // appears in the create entry.
    void note(const std::string& what) { log().push_back(label + ":" + what); }
};

}  // namespace enginetest
