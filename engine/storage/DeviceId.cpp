/*
 * Gives the device one lasting random identifier. The loader returns the text kept in the folder
 * when it has the right form; otherwise it moves what is there aside, makes a new identifier and
 * writes it durably. The accessor caches the result beside the folder it came from, so the file is
 * read again only after the persistent data folder changes.
 */
#include "engine/storage/DeviceId.h"

#include <array>
#include <cstdint>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/Folders.h"

namespace bt {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDigits = 32;

// Not the engine's seeded generator: the identifier must differ between devices even when
// runs share a --seed, and making it must not shift the game's random sequence.
std::string makeIdentifier() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    // Each 32-bit draw fills four bytes, lowest first: 0x11223344 becomes 44 33 22 11, and four
    // draws fill all 16.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    // Forces the high nibble to 4 and keeps the low one: 0xab becomes 0x4b, so the 13th digit is
    // always 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += hex[b >> 4];
        text += hex[b & 0x0f];
    }
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

bool isDeviceIdentifier(const std::string& text) {
    if (text.size() != kDigits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string loadOrCreateDeviceIdentifier(const fs::path& folder) {
    const fs::path file = folder / "device-id";
    std::error_code ec;
    // symlink_status looks at the entry itself, so a dangling link also counts as present and is
    // set aside.
    if (fs::exists(fs::symlink_status(file, ec))) {
        if (auto text = readFile(file)) {
            // The stored text ends in a newline, which the exact length test would refuse.
            const std::string id = trimmed(*text);
            if (isDeviceIdentifier(id)) return id;
        }
        std::string error;
        const fs::path aside = setAside(file, error);
        if (aside.empty())
            log::error("device identifier file " + file.string() + " is unreadable and cannot be moved aside (" +
                       error + "); using a new identifier for this run only");
        else
            log::error("device identifier file " + file.string() + " is unreadable; moved it to " + aside.string() +
                       " and made a new identifier");
        // The old file is still in place, so nothing is written here: the rename in
        // writeFileDurably would replace it and lose its content.
        if (aside.empty()) return makeIdentifier();
    }
    const std::string id = makeIdentifier();
    std::string error;
    if (!writeFileDurably(file, id + "\n", error))
        log::error("cannot keep the device identifier: " + error + "; it will differ on the next run");
    return id;
}

const std::string& deviceIdentifier() {
    static fs::path folder;
    static std::string id;
    const fs::path& current = persistentDataFolder();
    if (id.empty() || folder != current) {
        id = loadOrCreateDeviceIdentifier(current);
        folder = current;
    }
    return id;
}

} // namespace bt
