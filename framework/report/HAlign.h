#pragma once

namespace qv {

// Horizontal alignment of a memo's text or of a barcode along its box, in the order of the
// stored alignment ordinals.
enum class THAlign { Left, Right, Center };

}  // namespace qv
