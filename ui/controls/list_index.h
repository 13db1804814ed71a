// The list box's index of first letters: for each folded first letter (of
// any script) of an item's text, the indexes of the items that begin with it, in order, so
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
// with oldletter), or items[index] given a new text where it began with
// oldletter; count is the count after the change.
void letter_index_insert(const ListItem* items, int32_t index, int32_t count);
void letter_index_remove(const ListItem* items, int32_t index, int32_t count, char32_t oldletter);
void letter_index_set(const ListItem* items, int32_t index, int32_t count, char32_t oldletter);
// Every item gone.
void letter_index_clear(const ListItem* items);
// The item the first-letter search makes current for the folded letter ch:
// the first from min(current + 1, count - 1) on that begins with it, else
// the first before current; -1 for none.
int32_t letter_search(const ListItem* items, int32_t count, int32_t current, char32_t ch);
// A letter as the search keys it: two letters same_letter (screen/unicode.h)
// takes for one fold alike (Ł ł, Ж ж, Σ σ ς); the code page 437 pairs of
// 1.02 (é É, ü Ü, ...) are among them.
char32_t letter_fold(char32_t c);
// The folded first letter of an item's text by the text rule (the first
// grapheme in NFC for UTF-8, the code's glyph for code page 437); 0 for none.
char32_t letter_of(const ListItem& item);

}  // namespace velm
