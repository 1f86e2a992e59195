// The stored settings' keys and values: arbitrary keys (any bytes) and values written, read
// back equal, and still equal after the store is closed and opened again.
//
// Input: a list of records, each a type byte (int, float, string, delete), a key length byte,
// the key, and the value (4 bytes, or a length byte and the text).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "engine/storage/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::filesystem::path storeFile() {
    // /dev/shm keeps the store's syncs cheap, so that the fuzzer tries many inputs a second.
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto d = base / ("bluetide-settings-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir / "settings.db";
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string bytes(std::size_t n) {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

void compare(const bt::SettingsStore& store, const std::map<std::string, bt::SettingValue>& expected) {
    for (const auto& [key, value] : expected) {
        const auto got = store.get(key);
        check(got.has_value());
        if (const float* f = std::get_if<float>(&value)) {
            const float* g = std::get_if<float>(&*got);
            check(g && std::memcmp(f, g, sizeof(float)) == 0);
        } else {
            check(*got == value);
        }
    }
    check(store.entries().size() == expected.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    const auto file = storeFile();
    std::map<std::string, bt::SettingValue> expected;
    {
        bt::SettingsStore store(file);
        store.deleteAll();
        Reader in{data, size};
        while (in.more()) {
            const std::uint8_t type = in.byte() % 4;
            const std::string key = in.bytes(in.byte() % 64);
            if (type == 0) {
                std::int32_t v = 0;
                const std::string b = in.bytes(4);
                std::memcpy(&v, b.data(), b.size());
                if (store.set(key, static_cast<int>(v))) expected[key] = static_cast<int>(v);
            } else if (type == 1) {
                float v = 0;
                const std::string b = in.bytes(4);
                std::memcpy(&v, b.data(), b.size());
                const bool stored = store.set(key, v);
                check(stored != std::isnan(v)); // NaN is refused, everything else kept
                if (stored) expected[key] = v;
            } else if (type == 2) {
                const std::string v = in.bytes(in.byte());
                if (store.set(key, std::string_view(v))) expected[key] = v;
            } else {
                if (store.deleteKey(key)) expected.erase(key);
            }
        }
        compare(store, expected);
    }
    bt::SettingsStore reopened(file);
    compare(reopened, expected);
    return 0;
}
