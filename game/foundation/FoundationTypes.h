#pragma once
// Registers Login and ConstVal with their designer fields.
void registerFoundationTypes();
