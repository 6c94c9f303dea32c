#pragma once
// The order of texts for ORDER BY, MIN, MAX and <, > on text: the Romanian
// alphabet, A Ă Â B C D E F G H I Î J K L M N O P Q R S Ş T Ţ U V W X Y Z, letters
// compared without regard to case, the comma-below letters (Ș, Ț) equal to the
// cedilla ones (Ş, Ţ) that Windows-1250 stores, other accented letters beside
// their base letter, digits and punctuation before the letters.
//
// Texts equal in that order are then compared byte by byte, so two texts are
// equal only when their bytes are: equality, GROUP BY and DISTINCT stay exact.
#include <cstddef>

namespace kvt::store::sql {

// Compares two UTF-8 texts: negative, 0 or positive.
int compareRomanian(const unsigned char *a, std::size_t aLength, const unsigned char *b, std::size_t bLength);

// The name the engine registers the order under; generated SQL writes
// "x COLLATE <name>" where the order matters.
inline constexpr const char *kRomanianCollation = "kvt_ro";

} // namespace kvt::store::sql
