#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace bt {

bool Image::setSprite(const std::string& path) {
    if (path.empty()) {
        setSprite(std::shared_ptr<Sprite>());
        return true;
    }
    if (!Resources::isSafePath(path)) {
        log::warning("image " + object().path() + ": refused sprite path \"" + path + "\"");
        return false;
    }
    auto loaded = resources().load<Sprite>(path);
    if (!loaded) {
        log::warning("image " + object().path() + ": no sprite \"" + path + "\"");
        return false;
    }
    setSprite(std::move(loaded), path);
    return true;
}

void Image::setSprite(std::shared_ptr<Sprite> s, std::string path) {
    if (path.empty() && s) path = s->path;
    sprite.asset = std::move(s);
    sprite.path = sprite.asset ? std::move(path) : std::string();
}

void Image::setNativeSize() {
    if (!sprite) return;
    rectTransform().setSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

namespace {

// A point on the border of the square [-1, 1]^2 in the direction of `angle` (radians).
Vec2 squareBorder(float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

} // namespace

std::vector<ImageVertex> Image::fillGeometry() const {
    std::vector<ImageVertex> out;
    const float amount = clamp01(fillAmount);
    if (amount <= 0) return out;
    const RectTransform& rt = rectTransform();
    // `p` in the unit square of the rectangle (0,0 lower-left, 1,1 upper-right).
    auto vertex = [&](const Vec2& p) { return ImageVertex{rt.screenPointAt(p), p}; };
    auto quad = [&](const Vec2& lo, const Vec2& hi) {
        const ImageVertex a = vertex(lo), b = vertex({lo.x, hi.y}), c = vertex(hi), d = vertex({hi.x, lo.y});
        out.insert(out.end(), {a, d, c, a, c, b}); // counter-clockwise
    };

    switch (fillMethod) {
    case FillMethod::Horizontal:
        if (fillOrigin == 1) quad({1 - amount, 0}, {1, 1});
        else quad({0, 0}, {amount, 1});
        break;
    case FillMethod::Vertical:
        if (fillOrigin == 1) quad({0, 1 - amount}, {1, 1});
        else quad({0, 0}, {1, amount});
        break;
    case FillMethod::Radial360: {
        constexpr float pi = std::numbers::pi_v<float>;
        static constexpr float kOriginAngle[4] = {-pi / 2, 0, pi / 2, pi}; // bottom, right, top, left
        const float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
        const float dir = fillClockwise ? -1.0f : 1.0f;
        const float sweep = amount * 2 * pi;
        // The border is cut at the start, at every square corner inside the sweep, and at the end.
        std::vector<float> cuts{0.0f};
        for (int k = 0; k < 4; ++k) {
            // Offset (along the sweep) of the corner at 45 + 90k degrees.
            float offset = std::fmod(dir * (pi / 4 + static_cast<float>(k) * pi / 2 - start), 2 * pi);
            if (offset < 0) offset += 2 * pi;
            if (offset > 0 && offset < sweep) cuts.push_back(offset);
        }
        cuts.push_back(sweep);
        std::sort(cuts.begin(), cuts.end());
        // A corner at the very start or end would make an empty triangle.
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](float a, float b) { return b - a < 1e-5f; }), cuts.end());
        cuts.back() = sweep;
        const ImageVertex centre = vertex({0.5f, 0.5f});
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const Vec2 a = squareBorder(start + dir * cuts[i]) * 0.5f + 0.5f;
            const Vec2 b = squareBorder(start + dir * cuts[i + 1]) * 0.5f + 0.5f;
            // Counter-clockwise winding on the screen either way.
            if (fillClockwise) out.insert(out.end(), {centre, vertex(b), vertex(a)});
            else out.insert(out.end(), {centre, vertex(a), vertex(b)});
        }
        break;
    }
    }
    return out;
}

void Image::describe(Data& out) const {
    Graphic::describe(out);
    if (!sprite.path.empty()) out["sprite"] = sprite.path;
    out["fillAmount"] = fillAmount;
}

} // namespace bt
