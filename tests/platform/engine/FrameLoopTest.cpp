/*
 * Checks the order in which runFrames treats the run it is handed: frames until one returns false,
 * then finish, then the run's destruction. After a throw the run is destroyed first and the
 * failure handler called next. The run and the handler append to one event list, so comparing that
 * list proves the whole order.
 */
#include "platform/engine/FrameLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Runs `frames` frames, writing down what happens to it; throws from the frame after them or
// from finish when told to.
class ScriptedRun : public FrameRun {
public:
    ScriptedRun(Events& events, int frames, std::string throwFrom)
        : events_(events), frames_(frames), throwFrom_(std::move(throwFrom)) {}
    // Recording the destruction lets a test see whether the run was gone before the failure was
    // told.
    ~ScriptedRun() override { events_.push_back("gone"); }

    bool frame() override {
        // With frames_ at 2, two calls return true and the third returns false or throws,
        // recording no event itself.
        if (ran_ == frames_) {
            if (throwFrom_ == "frame") throw std::runtime_error("frame threw");
            return false;
        }
        ++ran_;
        events_.push_back("frame");
        return true;
    }
    int finish() override {
        events_.push_back("finish");
        if (throwFrom_ == "finish") throw std::runtime_error("finish threw");
        // Differs from failedStatus's 3, so the status shows which path was taken.
        return 7;
    }

private:
    Events& events_;
    int frames_;
    std::string throwFrom_;
    int ran_ = 0;
};

// The failure handler is a plain function: it writes to the events of the test running.
Events* told = nullptr;

// Rethrows the exception being handled to read its message, so it must be called while a catch is
// active; a bare throw with no exception in flight terminates the program.
int failedStatus() {
    try {
        throw;
    } catch (const std::runtime_error& e) {
        told->push_back(std::string("failed: ") + e.what());
    }
    return 3;
}

TEST(FrameLoop, RunsEveryFrameThenFinishesAndGivesItsStatus) {
    Events events;
    told = &events;
    EXPECT_EQ(runFrames(std::make_unique<ScriptedRun>(events, 3, ""), &failedStatus), 7);
    EXPECT_EQ(events, (Events{"frame", "frame", "frame", "finish", "gone"}));
}

TEST(FrameLoop, AThrowEndsTheRunWhichIsGoneBeforeTheFailureIsTold) {
    struct Case {
        std::string throwFrom;
        Events expected;
    } cases[] = {
        {"frame", {"frame", "frame", "gone", "failed: frame threw"}},
        {"finish", {"frame", "frame", "finish", "gone", "failed: finish threw"}},
    };
    for (const Case& c : cases) {
        Events events;
        told = &events;
        EXPECT_EQ(runFrames(std::make_unique<ScriptedRun>(events, 2, c.throwFrom), &failedStatus),
                  3)
            << c.throwFrom;
        EXPECT_EQ(events, c.expected) << c.throwFrom;
    }
}

}  // namespace
}  // namespace engine
