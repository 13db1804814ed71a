// The list box's index of first letters: for each folded first code of an
// item's text, the indexes of the items that begin with it, in order, so
// that the first-letter search costs a binary search whatever the count.
// Kept beside the item array it indexes, looked up by that array's
// address; the list box's calls keep it in step (appending costs one
// push). A list whose array the list box did not make has none, and is
// searched item by item.
#pragma once
#include <cstdint>

#include "controls.h"

namespace velm {

// Makes an empty index for a new array (dropping any left for that address).
void letter_index_make(const ListItem* items);
void letter_index_drop(const ListItem* items);
// After items[index] was appended at the end (count then index + 1).
void letter_index_append(const ListItem* items, int32_t index);
// After an insert before index, a removal at index (the item gone began
// with oldcode), or items[index] given a new text where it began with
// oldcode; count is the count after the change.
void letter_index_insert(const ListItem* items, int32_t index, int32_t count);
void letter_index_remove(const ListItem* items, int32_t index, int32_t count, uint8_t oldcode);
void letter_index_set(const ListItem* items, int32_t index, int32_t count, uint8_t oldcode);
// Every item gone.
void letter_index_clear(const ListItem* items);
// The item the first-letter search makes current for the folded code ch:
// the first from min(current + 1, count - 1) on that begins with it, else
// the first before current; -1 for none.
int32_t letter_search(const ListItem* items, int32_t count, int32_t current, uint8_t ch);
// The folded code an item's text begins with (0 for none).
uint8_t letter_of(const ListItem& item);

}  // namespace velm
