#include "engine/ui/Text.h"

namespace bt {

void Text::describe(Data& out) const {
    Graphic::describe(out);
    out["text"] = text;
    out["fontSize"] = fontSize;
}

} // namespace bt
