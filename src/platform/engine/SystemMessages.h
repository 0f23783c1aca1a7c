#pragma once

namespace engine {

// SDL and the libraries beneath it (the display's client library, the sound server's) print
// their own notes, most of them about what they tried and did not find. A player is better
// served by the game's one line; a bug report can ask for the notes with --verbose.
//
// Shown or not for the whole process; hidden until this is called.
void showSystemMessages(bool shown);
bool systemMessagesShown();

// While one lives and the messages are hidden, whatever is written to the standard error
// stream goes nowhere. Only around the calls into SDL that probe the system: the game's own
// messages are written outside of it.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;  // the stream's own descriptor while it is parked, else -1
};

}  // namespace engine
