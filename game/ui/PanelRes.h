#pragma once
// The descriptor of one panel. Panels are told apart by the descriptor object itself, not by
// its path: always pass the shared entries of PanelsRes.
#include <optional>
#include <string>

#include "game/ui/Res.h"

class PanelRes : public Res {
public:
    explicit PanelRes(std::string url) : Res(std::move(url)) {}
    PanelRes(std::string url, std::string background) : Res(std::move(url)), background(std::move(background)) {}
    PanelRes(const PanelRes&) = delete;
    PanelRes& operator=(const PanelRes&) = delete;

    // A background template that belongs to the panel, or none. Carried, not shown.
    std::optional<std::string> background;
};
