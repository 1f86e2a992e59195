#include <gtest/gtest.h>

#include <string>

#include "engine/audio/MixerLibrary.h"

namespace bt {
namespace {

// SDL2_mixer is opened when sound starts: the installed one gives every function, and a library
// that is missing or is not SDL2_mixer gives no table and a reason, which the sound's log line
// ("no sound device opens (...)") passes on.
TEST(MixerLibrary, OpensSdlMixerAndSaysWhyAnotherLibraryWillNotDo) {
    std::string failure;
    const MixerLibrary* installed = mixerLibrary(failure);
    ASSERT_NE(installed, nullptr) << failure;
    EXPECT_NE(installed->playChannelTimed, nullptr);
    EXPECT_EQ(mixerLibrary(failure), installed) << "opened once";

    const struct {
        const char* file;
        std::string says;
    } refused[] = {
        {"libSDL2_mixer-9.9.so.404", "cannot load SDL2_mixer: "},
        {"libm.so.6", "libm.so.6 has no Mix_Init"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        std::string why;
        EXPECT_FALSE(openMixerLibrary(c.file, why));
        EXPECT_EQ(why.rfind(c.says, 0), 0u) << why;
    }
}

} // namespace
} // namespace bt
