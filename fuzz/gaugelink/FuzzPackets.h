// The packets a fuzz input stands for: one after the other, each a length byte (taken modulo
// 65, so empty packets come too) followed by that many bytes; at most 48 packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzPackets(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> packets;
    std::size_t pos = 0;
    while (pos < size && packets.size() < 48) {
        const std::size_t length = data[pos++] % 65;
        const std::size_t take = length < size - pos ? length : size - pos;
        packets.emplace_back(reinterpret_cast<const char*>(data + pos), take);
        pos += take;
    }
    return packets;
}
