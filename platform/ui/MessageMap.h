// Message maps: static tables from (notification, control id) to member functions, so a page's
// handlers keep their own names. A page writes
//
//     const platform::ui::MessageMap& CMyPage::GetMessageMap() const {
//         using namespace platform::ui;
//         static const MessageMap map(&PropertyPage::GetMessageMap(), {
//             Handle(Notify::Clicked, IDC_REFRESH, &CMyPage::OnRefreshGageList),
//             Handle(Notify::ColumnClick, IDC_LIST, &CMyPage::OnColumnClickList),
//             HandleMessage(WM_APP + 1, &CMyPage::OnPacket),
//         });
//         return map;
//     }
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/ui/Controls.h"

namespace platform::ui {

class Dialog;

enum class MessageKind { Notify, User, SysCommand };

// One message as the dispatcher hands it to the map.
struct Message {
    MessageKind kind = MessageKind::Notify;
    Notify code = Notify::Clicked;  // kind Notify
    int id = 0;                     // control id or system command
    unsigned message = 0;           // kind User
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    NotifyInfo* info = nullptr;
    LResult result = 0;
};

struct MessageEntry {
    MessageKind kind = MessageKind::Notify;
    Notify code = Notify::Clicked;
    int idFirst = 0;  // control ids idFirst..idLast; the user message number for kind User
    int idLast = 0;
    std::function<void(Dialog&, Message&)> call;
};

class MessageMap {
public:
    MessageMap(std::initializer_list<MessageEntry> entries) : entries_(entries) {}
    // Entries of `base` are looked at after this map's own.
    MessageMap(const MessageMap* base, std::initializer_list<MessageEntry> entries)
        : base_(base), entries_(entries) {}

    // The first matching entry of this map or its bases, or nullptr.
    const MessageEntry* Find(const Message& m) const;

private:
    const MessageMap* base_ = nullptr;
    std::vector<MessageEntry> entries_;
};

// A notification from one control to a handler without arguments (clicked, selection changed,
// kill focus...).
template <class T>
MessageEntry Handle(Notify code, int id, void (T::*fn)()) {
    return {MessageKind::Notify, code, id, id,
            [fn](Dialog& d, Message&) { (static_cast<T&>(d).*fn)(); }};
}

// A notification with its details; the handler sets *result (0 unless the notification says
// otherwise).
template <class T>
MessageEntry Handle(Notify code, int id, void (T::*fn)(NotifyInfo&, LResult*)) {
    return {MessageKind::Notify, code, id, id,
            [fn](Dialog& d, Message& m) { (static_cast<T&>(d).*fn)(*m.info, &m.result); }};
}

// A notification from any control of an id range; the handler gets the id.
template <class T>
MessageEntry HandleRange(Notify code, int firstId, int lastId, void (T::*fn)(int)) {
    return {MessageKind::Notify, code, firstId, lastId,
            [fn](Dialog& d, Message& m) { (static_cast<T&>(d).*fn)(m.id); }};
}

// A posted or sent message of the program's own (WM_APP + n, WM_USER + n).
template <class T>
MessageEntry HandleMessage(unsigned message, LResult (T::*fn)(std::uintptr_t, std::intptr_t)) {
    return {
        MessageKind::User, Notify::Clicked, static_cast<int>(message), static_cast<int>(message),
        [fn](Dialog& d, Message& m) { m.result = (static_cast<T&>(d).*fn)(m.wParam, m.lParam); }};
}

// System menu commands (SC_ and the window's own items); the handler may call the base
// Dialog::OnSysCommand for the ones it does not take.
template <class T>
MessageEntry HandleSysCommand(void (T::*fn)(unsigned, std::intptr_t)) {
    return {MessageKind::SysCommand, Notify::Clicked, 0, 0, [fn](Dialog& d, Message& m) {
                (static_cast<T&>(d).*fn)(static_cast<unsigned>(m.id), m.lParam);
            }};
}

}  // namespace platform::ui
