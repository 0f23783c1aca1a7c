/*
 * Holds the log shared by the Recorder objects and registers the type, so that content files can
 * name it and its fields, and delayed calls can name its operations.
 */
#include "Recorder.h"

#include "platform/core/Reflection.h"

namespace enginetest {

// The list is created on the first call, so it is ready even for use during static initialisation.
std::vector<std::string>& Recorder::log() {
    static std::vector<std::string> entries;
    return entries;
}

namespace {
// Initialising this constant performs the registration; its value is not read. The strings are the
// keys used in JSON and in invoke, so renaming one breaks the tests' content.
const auto registration = engine::registerComponent<Recorder>("Recorder")
                              .field("label", &Recorder::label)
                              .field("count", &Recorder::count)
                              .field("speed", &Recorder::speed)
                              .field("target", &Recorder::target)
                              .field("peer", &Recorder::peer)
                              .field("targets", &Recorder::targets)
                              .field("text", &Recorder::text)
                              .operation("bump", &Recorder::bump)
                              .operation("add", &Recorder::add)
                              .operation("say", &Recorder::say);
}  // namespace

}  // namespace enginetest
