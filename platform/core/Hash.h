#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// A 64-bit hash of bytes fed in pieces, to tell whether something changed: the content a start
// checked, the frame a window shows. Not for security, and not for tables. Four lanes take a
// word each in turn, so the work of a large piece overlaps; each piece is preceded by its size,
// so pieces that join up differently hash differently.
class Hash {
public:
    void add(const void* data, std::size_t size) {
        addWord(size);
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t at = 0;
        for (; at + 4 * kWord <= size; at += 4 * kWord) {
            for (std::size_t lane = 0; lane < 4; ++lane)
                mix(lanes_[lane], wordAt(bytes + at + lane * kWord));
        }
        for (; at + kWord <= size; at += kWord)
            addWord(wordAt(bytes + at));
        std::uint64_t tail = 0;
        if (at < size) std::memcpy(&tail, bytes + at, size - at);
        addWord(tail);
    }
    void add(std::string_view text) { add(text.data(), text.size()); }
    void add(const std::string& text) { add(std::string_view(text)); }
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        add(&value, sizeof value);
    }
    template <class T>
    void add(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        add(values.data(), values.size() * sizeof(T));
    }

    std::uint64_t value() const {
        std::uint64_t result = 0x9e3779b97f4a7c15ULL;
        for (const std::uint64_t lane : lanes_)
            mix(result, lane);
        return result;
    }
    // The value as 16 hex digits.
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text(16, '0');
        const std::uint64_t hashed = value();
        for (std::size_t digit = 0; digit < 16; ++digit)
            text[15 - digit] = kDigits[(hashed >> (4 * digit)) & 0xf];
        return text;
    }

private:
    static constexpr std::size_t kWord = sizeof(std::uint64_t);

    static std::uint64_t wordAt(const unsigned char* bytes) {
        std::uint64_t word;
        std::memcpy(&word, bytes, kWord);
        return word;
    }
    // A one-to-one map of the lane for each word (a xor, a multiplication by an odd number, a
    // xor with its own shift), so a lane that differs stays different.
    static void mix(std::uint64_t& lane, std::uint64_t word) {
        lane = (lane ^ word) * 0x100000001b3ULL;
        lane ^= lane >> 29;
    }
    void addWord(std::uint64_t word) {
        mix(lanes_[next_], word);
        next_ = (next_ + 1) % 4;
    }

    std::uint64_t lanes_[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x1b873593cc9e2d51ULL,
                               0x85ebca6bc2b2ae35ULL};
    std::size_t next_ = 0;
};

}  // namespace engine
