#pragma once
// One row of the skin catalogue (the skin panel's "skins" table): what the cell shows and what
// the skin costs. What the blue fighters wear is the skin's look template, "prefab/skins/" + key
// (see SkinLook.h); the default skin has none and leaves the fighters as their template has them.
#include <tuple>

#include "engine/core/FieldReader.h"
#include "engine/core/Math.h"

struct Skin {
    std::string key;   // stored as the choice; letters, digits, '_' and '-'
    std::string name;  // shown under the cell
    std::string price; // "gold#300", or "video#1" for one watched rewarded video; amount 0 is free
    bt::Color color = bt::Color::white();  // the cell's and the preview's figure
    bt::Color hat = bt::Color::clear();    // the hat drawn on the icon; clear for none
};

template <>
struct bt::RecordFields<Skin> {
    static constexpr const char* name = "Skin";
    static auto fields() {
        return std::tuple{bt::recordField("key", &Skin::key), bt::recordField("name", &Skin::name),
                          bt::recordField("price", &Skin::price), bt::recordField("color", &Skin::color),
                          bt::recordField("hat", &Skin::hat)};
    }
};
