/*
 * Reads the build ID from the program's own ELF headers in memory. dl_iterate_phdr calls
 * readProgramBuildId, which passes each note segment to buildIdIn until one yields an ID, and
 * hexOf turns its bytes into text. Where ELF headers are not available, the result is empty.
 */
#include "platform/core/BuildId.h"

#include <cstdint>
#include <cstring>

#if defined(__ELF__) && __has_include(<link.h>)
#include <link.h>
#define GRAVELIGHT_HAS_BUILD_ID 1
#endif

namespace engine {

#ifdef GRAVELIGHT_HAS_BUILD_ID
namespace {

// Rounds up to a multiple of alignment, which must not be zero: 5 with alignment 4 gives 8 / 4 * 4
// = 8, and 8 stays 8.
std::size_t alignedTo(std::size_t size, std::size_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
}

std::string hexOf(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x3c becomes "3c".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xf];
    }
    return hex;
}

// The build ID among the notes of one loaded segment, or empty.
std::string buildIdIn(const char* notes, std::size_t size, std::size_t alignment) {
    const char* at = notes;
    const char* end = notes + size;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
        ElfW(Nhdr) note;
        // Copied out, so the read does not depend on how `at` is aligned.
        std::memcpy(&note, at, sizeof note);
        const char* name = at + sizeof note;
        const char* description = name + alignedTo(note.n_namesz, alignment);
        if (description + note.n_descsz > end) break;
        // The name size of 4 counts the terminating zero of "GNU", which memcmp compares too.
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
            std::memcmp(name, "GNU", 4) == 0)
            return hexOf(reinterpret_cast<const unsigned char*>(description), note.n_descsz);
        // The header holds unpadded sizes, so the step to the next note must add the padding.
        at = description + alignedTo(note.n_descsz, alignment);
    }
    return {};
}

int readProgramBuildId(dl_phdr_info* info, std::size_t, void* out) {
    std::string& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        id = buildIdIn(reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr),
                       segment.p_memsz, segment.p_align == 8 ? 8 : 4);
    }
    return 1;  // the first object visited is the program itself; its libraries do not count
}

}  // namespace

std::string programBuildId() {
    std::string id;
    dl_iterate_phdr(readProgramBuildId, &id);
    return id;
}
#else
std::string programBuildId() {
    return {};
}
#endif

}  // namespace engine
