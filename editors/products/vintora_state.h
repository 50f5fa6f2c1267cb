#pragma once

#include "editors/products/catalogue/product_record.h"

#include <cstdint>

namespace kv {

// The program-wide values of the products editor, one set per program. The
// decimal and thousands signs and AbortFlag are the common ones (Common()).
struct VintoraState
{
    ProductRecord ShownRec;  // the product shown
    ProductRecord LookupRec; // searches by number or name read into it
    int CurrentProduct = 0;  // record number of the product shown; in insert
                             // mode the number the new product will get
    int ProductCount = 0;    // records of the working file
    int16_t InsertMode = 0;
    int16_t FieldId = 0; // the empty required box: 12, 22, 23, 24 or 25
    int16_t SuppressListClick = 0;
    int16_t NameListPick = 0;
    int16_t FormLoading = 0;
    // The product shown when Insert was pressed: Cancel Insertion goes back
    // to it.
    int ShownBeforeInsert = 0;
};

VintoraState &Vintora();
void ResetVintora();

} // namespace kv
