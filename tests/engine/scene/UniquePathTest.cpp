/*
 * Checks that the path an object reports leads find() back to that same object, even when siblings
 * or roots share a name. One table is run in both directions, then further lookups try short,
 * explicit and out-of-range indices.
 */
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class UniquePath : public test::EngineFixture {};

TEST_F(UniquePath, SiblingsOfOneNameGetAnIndexThatFindTakesBack) {
    SceneObject* grid = scene().createObject("Grid");
    SceneObject* cells[3];
    for (auto& c : cells) c = scene().createObject("Cell", grid);
    // Its path needs an explicit #1, because "Grid/Cell#2" already means the second child named
    // Cell.
    SceneObject* literal = scene().createObject("Cell#2", grid); // a name that looks like an index
    SceneObject* deep = scene().createObject("Dot", cells[2]);
    SceneObject* secondGrid = scene().createObject("Grid");
    SceneObject* other = scene().createObject("Only", secondGrid);

    const struct {
        SceneObject* object;
        const char* path;
    } cases[] = {
        {cells[0], "Grid/Cell"},     {cells[1], "Grid/Cell#2"}, {cells[2], "Grid/Cell#3"},
        {literal, "Grid/Cell#2#1"},  {deep, "Grid/Cell#3/Dot"}, {secondGrid, "Grid#2"},
        {other, "Grid#2/Only"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.object->uniquePath(), c.path);
        EXPECT_EQ(scene().find(c.path), c.object) << c.path;
    }
    // Paths without an index keep their meaning: the first of the name, roots searched in turn.
    EXPECT_EQ(scene().find("Grid/Cell"), cells[0]);
    // The first Grid has no child Only, so the search must go on to the second root of that name.
    EXPECT_EQ(scene().find("Grid/Only"), other);
    EXPECT_EQ(grid->find("Cell#1"), cells[0]);
    // Three children are named Cell and counting starts at 1, so both 4 and 0 find nothing.
    EXPECT_EQ(scene().find("Grid/Cell#4"), nullptr);
    EXPECT_EQ(scene().find("Grid/Cell#0"), nullptr);
}

} // namespace
} // namespace bt
