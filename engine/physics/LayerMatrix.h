#pragma once
// Which of the 32 object layers meet in the physics step. Symmetric; every pair meets by default.
#include <array>
#include <cstdint>
#include <string>

namespace bt {

class Data;

class LayerMatrix {
public:
    static constexpr int kLayers = 32;

    LayerMatrix() { meetMasks_.fill(~0u); }

    bool meet(int a, int b) const { return (meetMasks_[index(a)] >> index(b)) & 1u; }
    void setMeet(int a, int b, bool meet);
    // Bit b is set when layer `layer` meets layer b.
    std::uint32_t meetMask(int layer) const { return meetMasks_[index(layer)]; }

    // Reads the "physics" section of the project settings (see docs/physics.md). Problems are
    // logged as errors naming `source` and the place; the rest of the section still applies.
    void load(const Data& physics, const std::string& source);
    // Grows with every change, so a user can tell the masks it holds are still the matrix's.
    std::uint32_t version() const { return version_; }

private:
    static int index(int layer) { return layer & (kLayers - 1); }
    std::array<std::uint32_t, kLayers> meetMasks_;
    std::uint32_t version_ = 0;
};

} // namespace bt
