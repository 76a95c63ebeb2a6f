// Object dictionary access: the rows of a network image's dictionary by index,
// and the COB-ID reference table.

#include "co_internal.h"

namespace {

// Linear search that needs no sorted dictionary; if an index occurs twice, the first row wins. The
// accessors below all rely on it, so they agree on which row an index means. A null dictionary is
// treated as having no rows.
const GeneralODEntryStruct *find(const GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    if (od == nullptr) return nullptr;
    for (uint16 i = 0; i < entries; ++i) {
        if (od[i].Index == index) return &od[i];
    }
    return nullptr;
}

}  // namespace

namespace co {

const GeneralODEntryStruct *row(CanOpenImage *image, uint16_t index) {
    return find(image->ObjectDictionary, index, image->NumElementsInOd);
}

}  // namespace co

extern "C" {

// An absent row gives UINTPTR_MAX, which keeps it apart from a row whose Object is null and gives
// 0.
uintptr_t GetOdEntryObjectByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    const GeneralODEntryStruct *r = find(od, index, entries);
    return r ? reinterpret_cast<uintptr_t>(r->Object) : UINTPTR_MAX;
}

uint32 GetOdEntryAttributeByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    const GeneralODEntryStruct *r = find(od, index, entries);
    return r ? r->Attribute : CO_OD_ABSENT;
}

uint32 GetOdEntryTypeByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    const GeneralODEntryStruct *r = find(od, index, entries);
    return r ? r->DataType : CO_OD_ABSENT;
}

// The value returned is the row's ObjectCode, such as CO_ARRAY, and not a text.
uint32 GetOdEntryObjectNameByOdIndex(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    const GeneralODEntryStruct *r = find(od, index, entries);
    return r ? r->ObjectCode : CO_OD_ABSENT;
}

uint32 DoesOdEntryExist(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    return find(od, index, entries) != nullptr ? 1u : 0u;
}

// Null stands both for an absent row and for a row without an object; use DoesOdEntryExist where
// the difference matters.
void *CanOpenOdObject(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    const GeneralODEntryStruct *r = find(od, index, entries);
    return r ? r->Object : nullptr;
}

uint16 CanOpenOdRow(GeneralODEntryStruct *od, uint16 index, uint16 entries) {
    const GeneralODEntryStruct *r = find(od, index, entries);
    return r ? static_cast<uint16>(r - od) : 0xFFFFu;
}

// Walks the table across calls: the cursor is left just past the match, so calling again finds the
// next entry with the same COB-ID. Start with the cursor at 0. With matches in rows 2 and 5, the
// calls leave it at 3 and then 6, and a further call returns 0xFFFF.
uint16 GetSameIndexFromPdoIdTable(uint16 *cursor, PdoCobIdRefEntry *table, uint32 cobid, uint16 /*unused*/,
                                  uint16 entries) {
    if (cursor == nullptr || table == nullptr) return 0xFFFFu;
    while (*cursor < entries) {
        const PdoCobIdRefEntry &e = table[(*cursor)++];
        if (e.CobId == cobid) return e.Index;
    }
    return 0xFFFFu;
}

}  // extern "C"
