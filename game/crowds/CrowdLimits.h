#pragma once
// The most fighters one crowd may have: its formation slots (the sum of its rings' `counts`, or
// the positions of its formation file) and its `createCount`. A level template or formation file
// asking for more is refused with an error naming the field or file. The game keeps its frame
// rate with crowds of this size (bench/game/RunBench.cpp: BM_Battle/2000, BM_March/2000).
inline constexpr int MaxCrowdFighters = 2000;
