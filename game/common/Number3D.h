#pragma once
// One row of a Font3D glyph table: the character and the template of its 3D glyph.
#include <tuple>

#include "engine/core/FieldReader.h"

struct Number3D {
    char16_t key = 0;
    bt::TemplateRef Number;
};

template <>
struct bt::RecordFields<Number3D> {
    static constexpr const char* name = "Number3D";
    static auto fields() {
        return std::tuple{bt::recordField("key", &Number3D::key), bt::recordField("Number", &Number3D::Number)};
    }
};
