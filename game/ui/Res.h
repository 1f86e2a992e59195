#pragma once
// A resource descriptor: the path of an object template.
#include <string>

class Res {
public:
    Res() = default;
    explicit Res(std::string url) : url(std::move(url)) {}
    virtual ~Res() = default;

    // Resource path of the object template ("panels/Game").
    std::string url;
};
