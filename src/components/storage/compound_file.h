#pragma once
// The compound-file (structured storage) layer the measurement file is built on: nested
// storages with class ids, and streams of bytes, in an OLE2 compound file. See
// docs/compound-storage.md for the sector sizes, the commit semantics and the limits.
#include "components/storage/compound_file_reader.h"
#include "components/storage/compound_file_writer.h"
#include "components/storage/storage_error.h"
#include "components/storage/storage_name.h"
#include "components/storage/storage_types.h"
#include "components/storage/stream_checksums.h"
