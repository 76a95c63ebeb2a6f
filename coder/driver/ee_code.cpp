// Non-volatile values: init_eeram() fills RAM from EE at start-up (programming EE
// from the download image for a new application), update_ee() writes changed RAM
// values back. The controller library has its own versions on the 5200 family and
// in the simulation build; then only their declarations are written.
#include "driver/appsys.h"

#include "blocks/blk_math.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "service/blk_serv.h"
#include "core/settings.h"

namespace {
// Value kinds of the _eeinittab rows, by type number.
const char* const k_type_names[5] = {"REAL", "INTEGER", "QXBOOLEAN", "QXTIMER", "STRNG"};
// These numbers serve both as indexes into k_type_names and as the case labels of the emitted
// switches, so the order of the names must match the type numbers in the _eeinittab rows. Type 5,
// the date and time row, has no name here and is handled apart.
constexpr int k_real = 0;
constexpr int k_timer = 3;
constexpr int k_string = 4;

// Both public generators ask this one question so that they always agree: the generated
// update_ee() waits on ee_sem, which only the generated init_eeram() creates.
bool library_ee_code() { return platform_flags.cpu_5200_family || simulate_mode; }

// Programs an item's EE cell from the image in 64-byte pages, checking each page end.
// Addresses are taken as integers through uintptr_t (from <stdint.h>, which the
// controller types include): the same values on the 32-bit controller, and neither a
// cut address nor a warning where a pointer is wider than an int.
void gen_page_programming(FILE* init) {
    // A check runs when the next byte falls in another 64-byte page or the item is complete. With
    // a cell at page offset 60 and size 8, the checks come at i = 4 (page end) and at i = 8 (item
    // end). Each check compares the item from byte 0 again and has one retry count for the whole
    // pass: mismatches sleep 5 ms each, and the fifth takes j from 4 to -1 and calls ee_error().
    // The progress dot appears on each 51st check, because temp_count must first climb from 0 to
    // 50.
    const char* lines[] = {
        "         segment = (uintptr_t)(item->initaddr)/64;\n",
        "         i=0;\n",
        "         while(i < size)\n",
        "            {\n",
        "            *(item->initaddr+i) = *(item->uvinitaddr+i);\n",
        "            i++;\n",
        "            if((segment != (uintptr_t)(item->initaddr+i)/64) || (i == size))\n",
        "               {\n",
        "               if (temp_count > 49)\n",
        "                  {\n",
        "                  temp_count = 0;\n",
        "                  count++;\n",
        "                  if (count >= 40)\n",
        "                     {\n",
        "                     kputc(CONSOLE,0xc);/*clr line 1*/\n",
        "                     count = 0;\n",
        "                     }\n",
        "                  kputc(CONSOLE,'.');\n",
        "                  }\n",
        "               else\n",
        "                  temp_count++;\n",
        "               j=4;\n",
        "               for (k=0; k<i; k++)\n",
        "                  {\n",
        "                  while (*(item->initaddr+k) != *(item->uvinitaddr+k))\n",
        "                     {\n",
        "                     QXOS_SleepMillisec(5);\n",
        "                     j--;\n",
        "                     if (j<0)\n",
        "                        {\n",
        "                        ee_error();\n",
        "                        break;\n",
        "                        }\n",
        "                     }\n",
        "                  }\n",
        "               segment = (uintptr_t)(item->initaddr+i)/64;\n",
        "               }\n",
        "            }\n",
        "         }\n",
    };
    // The last emitted line closes the else block that the caller opened, so this text is valid
    // only directly inside that block, after a switch that has set size.
    for (const char* l : lines) emit(init, "%s", l);
}

// Copies an item's value into RAM from the cell named by `source`, by value kind;
// `note_size` also keeps the value's size for programming the cell afterwards.
void gen_ram_copy_switch(FILE* init, const char* source, bool note_size) {
    emit(init, "         switch(item->itemtype)\n");
    emit(init, "            {\n");
    for (int k = 0; k < 5; ++k) {
        const char* t = k_type_names[k];
        emit(init, "            case %d: /* %-8s */\n", k, t);
        // The sizeof is left for the controller's compiler to work out, so the byte count follows
        // the target's layout and not that of the machine running this generator.
        if (note_size) emit(init, "               size=sizeof(%-8s);\n", t);
        if (k == k_string) {
            // A string is copied as characters (a STRNG* is no char*).
            emit(init, "               strcpy((char     *)item->ramaddr,(char     *)item->%s);\n", source);
        } else {
            emit(init, "               *((%-8s *)item->ramaddr) = ", t);
            emit(init, "*((%-8s *)item->%s);\n", t, source);
        }
        emit(init, "               break;\n");
    }
    // The date row copies nothing to RAM. Its size is still the 0 set by the date check, so the
    // page loop that follows runs no pass and leaves the old stamp in EE for now.
    emit(init, "            case 5:\n");
    emit(init, "               break;\n");
    emit(init, "            }\n");
}

// Emits one loop over _eeinittab with two branches: EE to RAM for a known application, or image to
// RAM and then image to EE for a new one. The braces are opened and closed across several helpers,
// so the order of the calls here is the structure of the generated function.
void gen_generated_init_eeram() {
    FILE* init = output_streams.tmp_init;
    FILE* hdr = output_streams.tmp_hdr;
    emit(init, "/* Init RAM From EE */\n");
    emit(hdr, "extern QXBOOLEAN new_application_flag;\n");
    emit(hdr, "\n");
    // The semaphore is defined once in the RAM output and declared extern in the header, so that
    // init_eeram() and update_ee() share the same object.
    emit(output_streams.tmp_ram, "QXOS_SEMAPHORE ee_sem;\n");
    emit(hdr, "extern QXOS_SEMAPHORE ee_sem;\n");
    emit(hdr, "extern void init_eeram(void);\n");

    emit(init, "void init_eeram(void)\n");
    emit(init, "   {\n");
    emit(init, "   char *p,*ramaddr;\n");
    emit(init, "   struct _meminititem *item;\n");
    emit(init, "   int i,j,k,temp_count,count,size;\n");
    emit(init, "   uintptr_t segment;\n");
    emit(init, "\n");
    // The semaphore is created before anything else, since update_ee() waits on it; init_eeram()
    // therefore has to run before the first update_ee().
    emit(init, "   ee_sem = QXOS_CreateSemaphore(\"ee_sem\",1,10);\n");
    emit(init, "   item = (struct _meminititem *)_eeinittab;\n");
    // A negative itemtype ends the table, so each real row needs a type of 0 or more.
    emit(init, "   while(item->itemtype >= 0)\n");
    emit(init, "      {\n");

    // The stamp in EE is compared with the one in the image, and the result holds for the rows
    // that follow. The type 5 row must therefore come before the value rows, and it also zeroes
    // the progress counters and size that the programming branch uses.
    const char* date_check[] = {
        "      if (item->itemtype == 5)    /* date Time Check */\n",
        "         {\n",
        "         if(strcmp((char *)item->initaddr,item->uvinitaddr)!=0)\n",
        "            {\n",
        "            new_application_flag = TRUE;\n",
        "            kputc(CONSOLE,0xb); /* clr line 0 */\n",
        "            kputs(CONSOLE,\"Programming EEProms \");\n",
        "            kputc(CONSOLE,0xc); /* clr line 1 */\n",
        "            count = 0;\n",
        "            temp_count = 0;\n",
        "            size = 0;\n",
        "            }\n",
        "         else\n",
        "            new_application_flag = FALSE;\n",
        "         }\n",
    };
    for (const char* l : date_check) emit(init, "%s", l);

    emit(init, "      if (new_application_flag == FALSE)\n");
    emit(init, "         {\n");
    gen_ram_copy_switch(init, "initaddr", false);
    emit(init, "         }\n");

    emit(init, "      else\n");
    emit(init, "         {\n");
    // RAM is filled from the image and not from the cell, because the cell still holds the old
    // application's data at this point.
    gen_ram_copy_switch(init, "uvinitaddr", true);
    gen_page_programming(init);
    emit(init, "      item++;\n");
    emit(init, "      }\n");

    // The stamp is written last, from the first table row, which must therefore be the type 5 row.
    // If power fails while the values are being programmed, the old stamp is still in EE, so the
    // next start sees a difference and programs everything again. Writing the stamp earlier would
    // let a half-programmed EE pass as complete. set_service_pwds() runs at every start,
    // set_act_corr() only for a new application.
    const char* tail[] = {
        "   item = (struct _meminititem *)_eeinittab;\n",
        "   set_service_pwds();\n",
        "   if (new_application_flag)\n",
        "      {\n",
        "      set_act_corr(const_num_of_act_corrs);\n",
        "      i=0;\n",
        "      while(i<28)\n",
        "         {\n",
        "         *(item->initaddr+i) = *(item->uvinitaddr+i);\n",
        "         j=4;\n",
        "         while(*(item->initaddr+i) != *(item->uvinitaddr+i))\n",
        "            {\n",
        "            QXOS_SleepMillisec(5);\n",
        "            j--;\n",
        "             if (j<0)\n",
        "                {\n",
        "                ee_init_error();\n",
        "                break;\n",
        "                }\n",
        "            }\n",
        "         i++;\n",
        "         }\n",
        "      }\n",
        "   }\n",
        "/**************************************************/\n",
        "\n",
    };
    for (const char* l : tail) emit(init, "%s", l);
}

// The sum of the EE bytes from the start of the EE segment up to ee_end; the length
// is the difference of the two addresses as pointer-wide integers.
void gen_ee_checksum() {
    FILE* init = output_streams.tmp_init;
    emit(init, "/*  Calculate the SUMCHECK of the EEProm  */ \n");
    emit(init, "\n");
    emit(init, "short ee_checksum_value;\n");
    emit(init, "\n");
    emit(init, "void init_ee_checksum(void)\n");
    emit(init, "   {\n");
    emit(init, "   char * ee_start;\n");
    emit(init, "   int ee_length;\n");
    emit(init, "   extern short * ee_end;\n");
    emit(init, "   ee_start = (char *)0xe0040000;\n");
    // When such values are present, init_ee_checksum() also sets these two variables, so its call
    // matters for more than the sum. The memory type is fixed as a number at generation time.
    if (ll_values_present) {
        emit(init, "   ll_expected = TRUE;\n");
        emit(init, "   LLMemType = %d;\n", ll_memory_type);
    }
    // It is the address of ee_end that marks the end, not its content. If &ee_end were 0xe0040100,
    // the length would be 256 bytes; a length of zero or less skips the loop and leaves the sum at
    // 0.
    emit(init, "   ee_length = (int)((uintptr_t)&ee_end - (uintptr_t)ee_start);\n");
    emit(init, "   ee_checksum_value = 0;\n");
    emit(init, "   while (ee_length-- > 0)\n");
    emit(init, "      {\n");
    // The sum is stored back into a short after each byte, so only its low 16 bits are kept.
    emit(init, "      ee_checksum_value = ee_checksum_value + *ee_start;\n");
    emit(init, "      ee_start++;\n");
    emit(init, "      }\n");
    emit(init, "   }\n");
    emit(init, "/****************************************************/\n");
}

// The comparison of a RAM value in `val` with its EE cell.
void gen_update_compare(FILE* init, int k) {
    // Emits just the if line; the caller must write the block that belongs to it. Each kind needs
    // its own test, and reals go through REAL_NEQ instead of a plain !=.
    const char* t = k_type_names[k];
    if (k == k_real) {
        emit(init, "       if(REAL_NEQ(*((%-8s*)item->initaddr), ", t);
        emit(init, "*((%s *)val)) || (ti2 == TRUE))\n", t);
    } else if (k == k_string) {
        // strcmp stops at the terminator, so a difference in the unused bytes behind it does not
        // cause an EE write.
        emit(init, "       if((strcmp((char*)item->initaddr,(char*)val)!=0)||(ti2 == TRUE))\n");
    } else if (k == k_timer) {
        // A time is a record of two words, which C cannot compare with !=.
        emit(init, "       if((memcmp((%-8s*)item->initaddr, ", t);
        emit(init, "(%s *)val, sizeof(%s)) != 0) || (ti2 == TRUE))\n", t, t);
    } else {
        emit(init, "       if((*((%-8s*)item->initaddr) != ", t);
        emit(init, "*((%s *)val)) || (ti2 == TRUE))\n", t);
    }
}

// Emits a pass over the same table that init_eeram() reads, writing a cell only when its value
// differs from RAM. The switch has no case for type 5, so the date stamp is stepped over and never
// changed here.
void gen_generated_update_ee() {
    FILE* init = output_streams.tmp_init;
    FILE* hdr = output_streams.tmp_hdr;
    emit(init, "/* Routine to update EE from current Ram values */\n");
    emit(init, "/*   This routine is called directly by Service */\n");
    emit(hdr, "extern void ee_error(void);  /* Defined by HW platform support code */\n");
    emit(hdr, "extern void update_ee(void);\n");

    // The semaphore is held for the whole pass, so two callers cannot program the cells at once.
    // Each value is first copied to val1, and both the comparison and the write use that copy, so
    // a RAM value changing meanwhile cannot alter the bytes halfway through a write.
    const char* head[] = {
        "void update_ee(void)\n",
        "{\n",
        "struct _meminititem *item;\n",
        "\n",
        "int     i,j,ti1,ti2,looper;\n",
        "STRNG   val1; /* Allocate enough space for all variable types */\n",
        "unsigned short temp,temp1;\n",
        "char    *val,*ramaddr;\n",
        "PSW ps;\n",
        "  QXOS_WaitSemaphore(ee_sem, QXOS_NOTIMELIMIT);\n",
        "  item = (struct _meminititem *)_eeinittab;\n",
        "  val = (char *)&val1;\n",
        "  looper = 0;\n",
        "  while(item->itemtype >= 0) {\n",
        "    ti2 = FALSE;\n",
        "    switch(item->itemtype) {\n",
    };
    for (const char* l : head) emit(init, "%s", l);

    for (int k = 0; k < 5; ++k) {
        const char* t = k_type_names[k];
        emit(init, "     case %d:  /* %-8s */\n", k, t);
        // strncpy fills the rest of the buffer with zeros after a short string. This matters
        // because the write loop stores all sizeof(STRNG) bytes, which would otherwise include
        // remains of an earlier item.
        if (k == k_string)
            emit(init, "       strncpy((char*)val,(char*)item->ramaddr,sizeof(STRNG));\n");
        else
            emit(init, "       *(%s*)val = *(%s*)item->ramaddr;\n", t, t);
        gen_update_compare(init, k);
        emit(init, "          {\n");
        emit(init, "          i=0;\n");
        emit(init, "          while(i < sizeof(%s))\n", t);
        // Each byte is read back before the next is written, with its own count of retries: five
        // mismatches, about 25 ms of sleep, lead to ee_error(). The break leaves only the waiting
        // loop, so the remaining bytes and items are still written.
        const char* write[] = {
            "             {\n",
            "             *(item->initaddr+i) = *(val+i);\n",
            "             j=4;\n",
            "             while (*(item->initaddr+i) !=",
            "*(val+i))\n",
            "                {\n",
            "               QXOS_SleepMillisec(5);\n",
            "                j--;\n",
            "                if (j<0)\n",
            "                   {\n",
            "                   ee_error();\n",
            "                   break;\n",
            "                   }\n",
            "                }\n",
            "             i++;\n",
            "             }\n",
            "          }\n",
            "       break;\n",
        };
        for (const char* l : write) emit(init, "%s", l);
    }
    // The signal stands after the loop at the function's only exit, so an item that failed does
    // not leave the semaphore taken.
    const char* tail[] = {
        "    }\n", "\n", "    item++;\n", "  }\n", "  QXOS_SignalSemaphore(ee_sem);\n", "}\n", "\n",
        "/****************************************************/\n",
    };
    for (const char* l : tail) emit(init, "%s", l);
}
}  // namespace

void gen_update_ee() {
    if (library_ee_code()) {
        FILE* hdr = output_streams.tmp_hdr;
        // This text has no newline, so the declaration that follows lands on the same line of the
        // header, behind the comment.
        emit(hdr, "/* Defined by HW platform support code */");
        emit(hdr, "extern void ee_error(void);\n");
        emit(hdr, "extern void update_ee(void);\n");
        return;
    }
    gen_generated_update_ee();
}

void gen_init_eeram() {
    if (library_ee_code()) {
        FILE* hdr = output_streams.tmp_hdr;
        emit(hdr, "/* Defined by HW platform support code */");
        emit(hdr, "extern void init_eeram(void);\n");
        emit(hdr, "extern QXBOOLEAN new_application_flag;\n");
        emit(hdr, "\n");
        emit(hdr, "extern int nvrecExpected;\n");
        emit(hdr, "\n");
        // Only the library case defines nvrecExpected, giving it the record count known at
        // generation time.
        emit(output_streams.tmp_ram, "int nvrecExpected = %d;\n", nv_log_record_count);
        return;
    }
    // The checksum routine is emitted only along with the generated init_eeram(); in the library
    // case no init_ee_checksum() is written here.
    gen_generated_init_eeram();
    gen_ee_checksum();
}
