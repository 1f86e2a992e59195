#pragma once
// How much drawing a frame may cost, one value the renderer reads every frame. A software
// rasteriser spends its time on pixels and triangles: the render scale draws the 3D view at a
// fraction of the window's pixels (then stretched over it, the UI still at full sharpness), and
// fighters farther than `detailDistance` are drawn with round parts of a tenth of the
// triangles. Blob shadows are one draw call for a whole crowd, so they stay at every level.
namespace bt {

enum class RenderLevel { High, Fast };

// Which level the game asked for: Auto lets the window pick what keeps 60 drawn frames.
enum class RenderChoice { Auto, High, Fast };

struct RenderQuality {
    float renderScale = 1.0f;     // share of the window's pixels the 3D view is drawn at (0.25..1)
    float detailDistance = 0;     // metres of view depth beyond which round parts are coarse; 0: never

    static RenderQuality of(RenderLevel level);
    bool operator==(const RenderQuality&) const = default;
};

} // namespace bt
