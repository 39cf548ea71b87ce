/*
 * Finds the handler entry for a message by searching a map and then its chain of bases, so a
 * class's own entry hides a base's entry for the same message.
 */
#include "platform/ui/MessageMap.h"

namespace platform::ui {

const MessageEntry* MessageMap::Find(const Message& m) const {
    for (const MessageMap* map = this; map; map = map->base_) {
        for (const MessageEntry& e : map->entries_) {
            if (e.kind != m.kind) continue;
            switch (m.kind) {
                case MessageKind::Notify:
                    if (e.code == m.code && m.id >= e.idFirst && m.id <= e.idLast) return &e;
                    break;
                case MessageKind::User:
                    if (static_cast<int>(m.message) == e.idFirst) return &e;
                    break;
                case MessageKind::SysCommand:
                    // The id is not compared, so the handler must sort out the commands itself.
                    return &e;
            }
        }
    }
    return nullptr;
}

}  // namespace platform::ui
