/*
 * Keeps the object tree of a scene consistent: who owns whom, which objects are active and how a
 * path names an object. The list entry (the parent's children_ or the scene's roots_) owns an
 * object while parent_ only points back, so a move must change both together. Activity changes
 * flow from setActive and setParent through refreshActive to the scene. Building a path
 * (uniqueSegment) and looking one up (pick) both rest on segmentIndex, so a change to the "Name#K"
 * form must suit both.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace bt {

// Members are built in declaration order and transform_ is declared last, so the Transform
// receives an object whose other members already exist.
SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(new Transform(*this)) {
    ++scene_.objectCount_;
}

SceneObject::~SceneObject() {
    // Children and components go with their parent; callbacks ran before (Scene::tearDown).
    children_.clear();
    // Clearing in the body lets children and components go while transform_ still exists. As the
    // last declared member it would otherwise be destroyed before them, and components keep a raw
    // pointer to it.
    components_.clear();
    --scene_.objectCount_;
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31, got " + std::to_string(layer));
    layer_ = layer;
}

bool SceneObject::isBeingDestroyed() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->destroyPending_) return true;
    return false;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside the scene only the flag is recorded and the scene is not told.
    if (!inScene_) return;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    // The scene hears only of changes in the combined state, so switching off an object under an
    // inactive parent does not deactivate it a second time.
    if (now == activeInHierarchy_) return;
    if (now) scene_.onActivated(*this);
    else scene_.onDeactivated(*this);
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

namespace {

// The K of a segment "Name#K" (K from 1, no leading zero), or 0.
std::size_t segmentIndex(std::string_view segment, std::string_view& name) {
    const std::size_t hash = segment.rfind('#');
    // At most seven digits may follow the '#', so k cannot overflow. In "Cell#2" the '#' is at 4
    // and the size is 6, which gives the name "Cell" and k = 2.
    if (hash == std::string_view::npos || hash + 1 >= segment.size() || segment.size() - hash > 8) return 0;
    if (segment[hash + 1] == '0') return 0;
    std::size_t k = 0;
    for (std::size_t i = hash + 1; i < segment.size(); ++i) {
        if (segment[i] < '0' || segment[i] > '9') return 0;
        k = k * 10 + static_cast<std::size_t>(segment[i] - '0');
    }
    name = segment.substr(0, hash);
    return k;
}

} // namespace

SceneObject* SceneObject::pick(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view segment) {
    std::string_view name;
    if (const std::size_t k = segmentIndex(segment, name)) {
        std::size_t seen = 0;
        for (const auto& c : list)
            if (c->name_ == name && ++seen == k) return c.get();
    }
    // Not an index, or fewer siblings of that name: a name that contains '#' itself.
    for (const auto& c : list)
        if (c->name_ == segment) return c.get();
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    std::size_t start = 0;
    // The <= lets an empty last segment be looked up too, so an empty path seeks a child with an
    // empty name and does not return this object.
    while (at && start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        at = pick(at->children_, path.substr(start, end - start));
        start = end + 1;
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

std::string SceneObject::uniqueSegment() const {
    const auto& list = parent_ ? parent_->children_ : scene_.roots_;
    std::size_t k = 1;
    for (const auto& c : list) {
        if (c.get() == this) break;
        if (c->name_ == name_) ++k;
    }
    std::string_view ignored;
    // A first child literally named "Cell#2" becomes "Cell#2#1", since the bare name would be read
    // as the second "Cell".
    if (k == 1 && segmentIndex(name_, ignored) == 0) return name_;
    return name_ + "#" + std::to_string(k);
}

std::string SceneObject::uniquePath() const {
    std::string p = uniqueSegment();
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->uniqueSegment() + "/" + p;
    return p;
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_.roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_.roots_;
    const int from = siblingIndex();
    if (list.empty()) return;
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto moving = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // The target index counts after the removal: moving A in A,B,C,D to 2 leaves B,C,D and then
    // gives B,C,A,D.
    list.insert(list.begin() + to, std::move(moving));
}

void SceneObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void SceneObject::setAsFirstSibling() { setSiblingIndex(0); }

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->isChildOf(*this)))
        throw std::invalid_argument("cannot make " + name_ + " a child of itself or of its own descendant");
    // World values depend on the old parent, so they are read before the links change.
    const Vec3 worldPos = transform_->position();
    const Quat worldRot = transform_->rotation();
    const Vec3 worldScale = transform_->lossyScale();
    const std::uint32_t versionBefore = transform_->version();

    auto& from = parent_ ? parent_->children_ : scene_.roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase, which would otherwise destroy this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    auto& to = newParent ? newParent->children_ : scene_.roots_;
    to.push_back(std::move(self));
    linkParent(newParent);

    if (keepWorld) {
        if (newParent) {
            const Vec3 ps = newParent->transform_->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3. An axis where the parent's
            // scale is 0 keeps the world value, as there is nothing to divide by.
            transform_->localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                          ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                          ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
            transform_->localRotation_ = glm::normalize(glm::inverse(newParent->transform_->rotation()) * worldRot);
            transform_->markDirty();
            transform_->localPosition_ = newParent->transform_->inverseTransformPoint(worldPos);
        } else {
            transform_->localScale_ = worldScale;
            transform_->localRotation_ = worldRot;
            transform_->localPosition_ = worldPos;
        }
    }
    transform_->markReparented(versionBefore);
    if (inScene_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::attach(Component* c) {
    c->object_ = this;
    c->transform_ = transform_.get();
    components_.emplace_back(c);
    // The back pointers are set by now, so the scene gets a behaviour that knows its object.
    if (auto* b = dynamic_cast<Behaviour*>(c)) scene_.behaviourAttached(*b);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    Component* c = type.create();
    if (!c) throw std::invalid_argument("type " + type.name() + " cannot be created");
    c->type_ = &type;
    attach(c);
    return c;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        const TypeInfo* t = c->typeInfo();
        // Derived types match too, and the first one attached wins.
        if (t && t->isA(type)) return c.get();
    }
    return nullptr;
}

} // namespace bt
