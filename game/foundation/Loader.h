#pragma once
// Packaged assets by resource path ("levels/Level1"). Object templates and sprites must exist:
// a missing one throws std::runtime_error with the Chinese message the log shows. Audio clips
// and materials may be missing: they read as null, silently.
#include <memory>
#include <string>

namespace bt {
struct ObjectTemplate;
struct Sprite;
struct Material;
class AudioClip;
} // namespace bt

class Loader {
public:
    Loader() = delete;

    // Throws "加载预制体路径不存在：" + url when there is no template at url; a broken template
    // throws the engine's TemplateError naming the file and the place.
    static std::shared_ptr<const bt::ObjectTemplate> Template(const std::string& url);
    // Throws "加载图片路径不存在：" + url when there is no sprite at url.
    static std::shared_ptr<bt::Sprite> Sprite(const std::string& url);
    static std::shared_ptr<bt::AudioClip> AudioClip(const std::string& url);
    static std::shared_ptr<bt::Material> Material(const std::string& url);
};
