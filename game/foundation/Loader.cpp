/*
 * Fetches assets by path from the engine's template and resource stores, turning a null template
 * or sprite into an exception while passing a null material or clip through.
 */
#include "game/foundation/Loader.h"

#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"

std::shared_ptr<const bt::ObjectTemplate> Loader::Template(const std::string& url) {
    auto tpl = bt::templates().get(url);
    if (!tpl) throw std::runtime_error("加载预制体路径不存在：" + url);
    return tpl;
}

std::shared_ptr<bt::Sprite> Loader::Sprite(const std::string& url) {
    auto sprite = bt::resources().load<bt::Sprite>(url);
    if (!sprite) throw std::runtime_error("加载图片路径不存在：" + url);
    return sprite;
}

// No check here: the caller must test the result before using it.
std::shared_ptr<bt::Material> Loader::Material(const std::string& url) {
    return bt::resources().load<bt::Material>(url);
}

std::shared_ptr<bt::AudioClip> Loader::AudioClip(const std::string& url) {
    return bt::resources().load<bt::AudioClip>(url);
}
