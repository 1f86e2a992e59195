/*
 * Turns a price text into its amount, normalised through an int.
 */
#include "game/economy/Goods.h"

#include "game/economy/PriceText.h"

std::string Goods::GetPrice() const { return std::to_string(priceAmount(splitPrice(price), price)); }
