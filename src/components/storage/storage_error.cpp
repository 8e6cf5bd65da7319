/*
 * Translates failures between numbering schemes with plain switches that hold no state. An
 * operating-system error becomes a storage status through StorageStatusFromErrno(). StorageError
 * then derives the broader component status in its constructor and the STG_E_ number whenever
 * code() is called.
 */
#include "components/storage/storage_error.h"

#include <cerrno>

namespace tarvik {

std::int32_t StorageStatusCode(StorageStatus status) noexcept {
    // The switch has no default, so compilers can warn when a new status is left out; this
    // starting value covers a number outside the enum.
    std::uint32_t code = 0x80030001u;  // STG_E_INVALIDFUNCTION
    switch (status) {
        case StorageStatus::NotFound:
            code = 0x80030002u;  // STG_E_FILENOTFOUND
            break;
        case StorageStatus::AccessDenied:
            code = 0x80030005u;  // STG_E_ACCESSDENIED
            break;
        case StorageStatus::AlreadyExists:
        case StorageStatus::NotCompoundFile:
            // Opening a file that is not a storage reports "file already exists" too.
            code = 0x80030050u;  // STG_E_FILEALREADYEXISTS
            break;
        case StorageStatus::InvalidName:
            code = 0x800300FCu;  // STG_E_INVALIDNAME
            break;
        case StorageStatus::Damaged:
            code = 0x80030109u;  // STG_E_DOCFILECORRUPT
            break;
        case StorageStatus::ReadFault:
            code = 0x8003001Eu;  // STG_E_READFAULT
            break;
        case StorageStatus::WriteFault:
            code = 0x8003001Du;  // STG_E_WRITEFAULT
            break;
        case StorageStatus::DiskFull:
            code = 0x80030070u;  // STG_E_MEDIUMFULL
            break;
        case StorageStatus::TooLarge:
            code = 0x80030111u;  // STG_E_DOCFILETOOLARGE
            break;
        case StorageStatus::InvalidState:
            code = 0x80030001u;  // STG_E_INVALIDFUNCTION
            break;
    }
    // All these codes have the top bit set, so the signed value is negative: 0x80030002 becomes
    // -2147287038.
    return static_cast<std::int32_t>(code);
}

ComponentStatus ToComponentStatus(StorageStatus status) noexcept {
    switch (status) {
        case StorageStatus::NotFound:
            return ComponentStatus::NotFound;
        case StorageStatus::AlreadyExists:
        case StorageStatus::InvalidName:
        case StorageStatus::TooLarge:
            return ComponentStatus::InvalidArgument;
        case StorageStatus::NotCompoundFile:
        case StorageStatus::Damaged:
            return ComponentStatus::Format;
        case StorageStatus::InvalidState:
            return ComponentStatus::Unsupported;
        // These share the Io result after the switch, which also serves values outside the enum.
        case StorageStatus::AccessDenied:
        case StorageStatus::ReadFault:
        case StorageStatus::WriteFault:
        case StorageStatus::DiskFull:
            break;
    }
    return ComponentStatus::Io;
}

StorageStatus StorageStatusFromErrno(int error_number, StorageStatus otherwise) noexcept {
    switch (error_number) {
        case ENOENT:
        case ENOTDIR:
            return StorageStatus::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return StorageStatus::AccessDenied;
        // A quota or a file-size limit counts as a full disk, since in each case no more can be
        // written.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return StorageStatus::DiskFull;
        // The error number alone does not tell reading from writing, so the caller names the
        // status for everything else.
        default:
            return otherwise;
    }
}

}  // namespace tarvik
