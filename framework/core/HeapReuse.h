#pragma once

namespace qv {

// Lets the C library keep memory the program frees, up to a few tens of megabytes, for its next
// allocations instead of handing it back to the system at once. Qt's PDF writer (PDF files and
// every job printed through CUPS) sets up and frees a compressor of about 400 KB for each page;
// handed back each time, it came back page fault by page fault for the next page, a tenth of the
// time of a PDF of small labels. Call once at start-up, before other threads run.
void KeepFreedMemoryForReuse();

}  // namespace qv
