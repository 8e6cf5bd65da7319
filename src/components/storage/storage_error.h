#pragma once
// Failures of the compound-file storage. Each carries a status the file layer can map to its
// own messages and show as a number, and a text naming what failed.
#include <cstdint>
#include <string>

#include "components/component_error.h"

namespace tarvik {

enum class StorageStatus {
    NotFound,         // no file, folder or element of that name, or not of the kind asked for
    AccessDenied,     // the operating system refused access
    AlreadyExists,    // an element of that name is already in the storage
    InvalidName,      // a name compound files cannot hold
    NotCompoundFile,  // the file is not a compound file at all
    Damaged,          // the compound-file header is there but the structure is broken
    ReadFault,        // reading failed
    WriteFault,       // writing failed
    DiskFull,         // no space left (or a quota reached) while writing
    TooLarge,         // beyond the format's limits (a stream of 4 GiB or more)
    InvalidState,     // the writer is committed or failed, or another stream is still open
};

// The structured-storage status number of a status (the usual negative 32-bit STG_E_ value),
// for messages that show an error code as a signed decimal.
std::int32_t StorageStatusCode(StorageStatus status) noexcept;

// The broader component status a storage status belongs to.
ComponentStatus ToComponentStatus(StorageStatus status) noexcept;

// The status for an operating-system error number met while reading or writing.
StorageStatus StorageStatusFromErrno(int error_number, StorageStatus otherwise) noexcept;

class StorageError : public ComponentError {
  public:
    // error_number: the operating system's error number behind the failure, 0 when none.
    StorageError(StorageStatus status, const std::string& what, int error_number = 0)
        : ComponentError(ToComponentStatus(status), what),
          storage_status_(status),
          error_number_(error_number) {}
    StorageStatus storage_status() const noexcept { return storage_status_; }
    std::int32_t code() const noexcept { return StorageStatusCode(storage_status_); }
    int error_number() const noexcept { return error_number_; }

  private:
    StorageStatus storage_status_;
    int error_number_;
};

// Why the storage failed, in words a user reads: the operating system's reason ("No space left
// on device", "Permission denied") when it gave one, else the status's; empty when there is
// nothing more to say than the status code.
std::string StorageReason(const StorageError& error);

}  // namespace tarvik
