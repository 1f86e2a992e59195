#pragma once
// The render quality the player chose, stored under "graphicsKey": 1 high detail, 2 fast, and
// nothing stored (or anything else) for the window's own pick of what keeps 60 drawn frames a
// second. The renderer reads the choice every drawn frame; headless runs keep it but draw nothing.
class GraphicsQuality {
public:
    GraphicsQuality() = delete;

    // Hands the stored choice to the renderer (start-up).
    static void Apply();
    // True when the game draws at high detail: the stored choice, or the window's pick.
    static bool High();
    // The player's choice from now on, stored.
    static void High(bool on);

private:
    static inline const char* const graphicsKey = "graphicsKey";
};
