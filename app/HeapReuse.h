#pragma once

namespace quorl {

// Lets memory a closed recordset freed serve the next one. By default the C library
// gives freed memory back to the system after each large recordset (and moves its
// own thresholds as it goes), and the next open must have every page of it handed
// out anew, which costs a third of the time of reading the rows. The thresholds hold
// for the whole process: called once, where a program starts, before the first
// recordset.
void keepFreedHeapForReuse();

} // namespace quorl
