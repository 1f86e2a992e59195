#pragma once

// Something that can be drawn by weight (Util::RandomSingleByWeight).
class IWeightItem {
public:
    virtual ~IWeightItem() = default;
    virtual int weight() const = 0;
    virtual void weight(int value) = 0;
};
