#include "engine/render/RenderQuality.h"

namespace bt {

RenderQuality RenderQuality::of(RenderLevel level) {
    switch (level) {
    case RenderLevel::High: return {1.0f, 0.0f};
    // Half the pixels each way; fighters beyond the first rows of a crowd seen from the follow
    // camera are a few pixels tall, where 24 facets and 6 read the same.
    case RenderLevel::Fast: return {0.5f, 6.0f};
    }
    return {};
}

} // namespace bt
