// The held-key rule of every window of the program: a key that presses a button or closes a
// window (Enter, Esc, Space) acts at its first press only, until it is released. Its repeats
// while it is held press nothing, in whatever window they arrive (a held Esc that closed a
// data view never goes on to the sheet), however late they come (queued while the page
// works); only a box that types the key (Space in an edit, Enter in a multi-line edit that
// takes it) types it again for each repeat, where the first press typed it. Other keys repeat
// as the window system repeats them.
#pragma once

#include <cstdint>

class QEvent;
class QObject;

namespace platform::qt {

// Installs the rule on the application (once; QtHost does it). Called again it goes first
// among the application's event filters, so that it sees every key before a filter that drops
// input (a modal run's, the input drop while a call waits) takes it: a release dropped there
// still ends the key's hold.
void InstallHeldKeyRule();

// The rule's bookkeeping, apart from Qt's delivery (for the rule's own tests). A key's
// events come in the order the window system gives them, each with its time in milliseconds
// (0: none known, a synthetic event) and Qt's word on whether it repeats.
class HeldKeyState {
public:
    enum class Verdict { Acts, Repeats };
    // A press of `key` (a Qt key code); `typesAgain` whether the widget it reaches types it
    // again for each repeat, `receiver` that widget.
    Verdict Press(int key, std::uint64_t time, bool autoRepeat, const QObject* receiver,
                  bool typesAgain);
    void Release(int key, std::uint64_t time, bool autoRepeat);
    // Enter, Return, Esc and Space: the keys the rule holds.
    static bool HoldsKey(int key);

private:
    struct Key {
        int code = 0;
        bool down = false;
        std::uint64_t released = 0;         // the time of its last release
        const QObject* receiver = nullptr;  // where its first press went
        bool typesAgain = false;
    };
    Key& Of(int key);
    Key keys_[5];
};

}  // namespace platform::qt
