// The two I/O node steps that run several SDO transfers each: the identity
// read (the four entries of the identity object 0x1018) and the channel
// configuration, which writes the settings of the node type into every
// channel that has a point. Both are called once per pass and return at once.

#include <cstring>

#include "fx_plus_internal.h"

extern "C" {

// Configuration SDOs of each node type: index high byte, index low byte, 1, size.
const uint8 fx_rtd_8c_sdo_index[CO_FX_RTD_CHAN_CONFIG_NUM_SDO][4] = {{0x22, 0x69, 1, 1}, {0x64, 0x30, 1, 4}};
// {DeviceType, Units, CJ}
const uint8 fx_tc_8c_sdo_index[CO_FX_TC_CHAN_CONFIG_NUM_SDO][4] = {
    {0x22, 0x69, 1, 1}, {0x64, 0x30, 1, 4}, {0x22, 0x66, 1, 1}};
const uint8 fx_aio_10c_sdo_index[1][4] = {{0, 0, 0, 0}};
const uint8 fx_bin_16c_sdo_index[1][4] = {{0, 0, 0, 0}};
const uint8 fx_bout_16c_sdo_index[1][4] = {{0, 0, 0, 0}};

const CO_FX_PLUS_Module fx_rtd_8c_module = {fx_rtd_8c_sdo_index, CO_FX_RTD_CHAN_CONFIG_NUM_SDO};
const CO_FX_PLUS_Module fx_tc_8c_module = {fx_tc_8c_sdo_index, CO_FX_TC_CHAN_CONFIG_NUM_SDO};
const CO_FX_PLUS_Module fx_bo_16c_module = {fx_bout_16c_sdo_index, CO_FX_BO_CHAN_CONFIG_NUM_SDO};
const CO_FX_PLUS_Module fx_bi_16c_module = {fx_bin_16c_sdo_index, CO_FX_BI_CHAN_CONFIG_NUM_SDO};
const CO_FX_PLUS_Module fx_aio_10c_module = {fx_aio_10c_sdo_index, CO_FX_AIO_CHAN_CONFIG_NUM_SDO};

const CO_FX_PLUS_Module *const fx_plus_modules[8] = {
    nullptr, &fx_rtd_8c_module, &fx_tc_8c_module, &fx_tc_8c_module,
    &fx_bo_16c_module, &fx_bi_16c_module, &fx_aio_10c_module, nullptr};

int Process_CO_Object_Identity(CO_FX_PLUS_Block n) {
    if (n.Current_SDO_ == nullptr || n.Status_ == nullptr) return CO_FX_PLUS_DONE;
    const int c = *n.Current_SDO_;
    if (c < CO_FX_PLUS_IDENT_VENDOR || c > CO_FX_PLUS_IDENT_SERIAL) return CO_FX_PLUS_DONE;
    const int k = c - CO_FX_PLUS_IDENT_VENDOR;
    CanOpenMessageSt m{};
    const int r = CO_FX_PLUS_ExpeditedUpload(n, 0x18, 0x10, static_cast<uint8>(c - 20), 4, &m);
    if (r == CO_FX_PLUS_BUSY) {
        fxp::or_field(n.Read_ID_Stat_, k, IDREQSDOBUSY_BIT);
        return CO_FX_PLUS_BUSY;
    }
    if (r == CO_FX_PLUS_DONE) {
        const uint32_t v = static_cast<uint32_t>(m.DataByte[4]) | (static_cast<uint32_t>(m.DataByte[5]) << 8) |
                           (static_cast<uint32_t>(m.DataByte[6]) << 16) | (static_cast<uint32_t>(m.DataByte[7]) << 24);
        int *const targets[4] = {n.Vendor_Id_, n.Product_Id_, n.Rev_Num_, n.Serial_Num_};
        if (targets[k] != nullptr) *targets[k] = static_cast<int>(v);
        fxp::set_field(n.Read_ID_Stat_, k, IDREQSDOOK_BIT);
        *n.Current_SDO_ = static_cast<uint8>(c + 1);
        return c + 1 <= CO_FX_PLUS_IDENT_SERIAL ? CO_FX_PLUS_BUSY : CO_FX_PLUS_DONE;
    }
    fxp::status(n)->Comm_Error = 1;
    const int previous = fxp::field(n.Read_ID_Stat_, k);
    fxp::set_field(n.Read_ID_Stat_, k, r == CO_FX_PLUS_TIMEOUT ? IDREQSDOTIMEOUT_BIT : IDREQSDOABORT_BIT);
    if (fxp::may_retry(n, previous)) return CO_FX_PLUS_BUSY;
    *n.Current_SDO_ = static_cast<uint8>(c + 1);
    return CO_FX_PLUS_DONE;
}

int Process_CO_FX_Chan_Config(CO_FX_PLUS_Block n, uint8 lo, uint8 hi, uint8 size) {
    if (n.Chan_Count_ == nullptr || n.Chan_Cnfg_Sdo_Count_ == nullptr || n.Status_ == nullptr)
        return CO_FX_PLUS_DONE;
    const int c = *n.Chan_Count_;
    if (c == 0 || c > n.Num_Channels_) {
        *n.Chan_Count_ = 1;
        return CO_FX_PLUS_DONE;
    }
    const CO_FX_PLUS_Chan *ch = fxp::channel(n, c);
    if (ch == nullptr || ch->Chan_Value_ == nullptr) {
        *n.Chan_Count_ = static_cast<uint8>(c + 1);
        return CO_FX_PLUS_BUSY;
    }
    const int s = *n.Chan_Cnfg_Sdo_Count_;
    const int per_channel = fxp::status(n)->Num_Chan_Cnfg_Sdo;
    const uint32_t value =
        n.Chan_Config_Data_ == nullptr ? 0u : n.Chan_Config_Data_[(c - 1) * per_channel + s];
    CanOpenMessageSt m{};
    const int bytes = size > 4 ? 4 : size;
    for (int i = 0; i < bytes; ++i) m.DataByte[4 + i] = static_cast<uint8>(value >> (8 * i));
    const int r = CO_FX_PLUS_ExpeditedDownload(n, lo, hi, static_cast<uint8>(c), size, &m);
    if (r == CO_FX_PLUS_BUSY) {
        if (ch->Chan_Sdo_Stat_ != nullptr) fxp::or_field(ch->Chan_Sdo_Stat_, s, IDREQSDOBUSY_BIT);
        return CO_FX_PLUS_BUSY;
    }
    if (r == CO_FX_PLUS_DONE) {
        fxp::set_field(ch->Chan_Sdo_Stat_, s, IDREQSDOOK_BIT);
        *n.Chan_Count_ = static_cast<uint8>(c + 1);
        return CO_FX_PLUS_BUSY;
    }
    fxp::status(n)->Comm_Error = 1;
    const int previous = fxp::field(ch->Chan_Sdo_Stat_, s);
    fxp::set_field(ch->Chan_Sdo_Stat_, s, r == CO_FX_PLUS_TIMEOUT ? IDREQSDOTIMEOUT_BIT : IDREQSDOABORT_BIT);
    if (!fxp::may_retry(n, previous)) *n.Chan_Count_ = static_cast<uint8>(c + 1);
    return CO_FX_PLUS_BUSY;
}

}  // extern "C"

namespace fxp {

// The channel step (code 20): every configuration SDO of the node type to every
// channel with a point, then the check of every channel's status against the
// pattern of n configuration SDOs done. Returns 1 while writes remain, 4 when
// the step has ended (the code moved on); `busy` tells whether a write is out.
int channel_step(const CO_FX_PLUS_Block &n, bool &busy) {
    busy = false;
    uint8 dummy = 0;
    uint8 *s = n.Chan_Cnfg_Sdo_Count_ != nullptr ? n.Chan_Cnfg_Sdo_Count_ : &dummy;
    const int count = status(n)->Num_Chan_Cnfg_Sdo;
    const int code = type_code(n.Node_Type_) & 7;
    const CO_FX_PLUS_Module *module = fx_plus_modules[code];
    if (!type_matches(n)) *s = static_cast<uint8>(count);
    if (*s < count) {
        // A configuration SDO beyond the node type's table cannot be applied.
        if (module == nullptr || *s >= module->Num_Sdo_) {
            *s = static_cast<uint8>(count);
        } else {
            const uint8 *row = module->Sdo_Index_[*s];
            const int r = Process_CO_FX_Chan_Config(n, row[1], row[0], row[3]);
            if (r == CO_FX_PLUS_BUSY) {
                busy = true;
                return CO_FX_PLUS_BUSY;
            }
            *s = static_cast<uint8>(*s + 1);
            return CO_FX_PLUS_BUSY;
        }
    }
    *s = 0;
    set_field(n.Sdo_Stat_, 6, IDREQSDOOK_BIT);
    int pattern = 0;
    for (int i = 0; i < count; ++i) set_field(&pattern, i, IDREQSDOOK_BIT);
    for (int c = 1; c <= n.Num_Channels_; ++c) {
        const CO_FX_PLUS_Chan *ch = channel(n, c);
        if (ch == nullptr || ch->Chan_Value_ == nullptr) continue;
        const int got = ch->Chan_Sdo_Stat_ == nullptr ? 0 : *ch->Chan_Sdo_Stat_;
        if (got != pattern) set_field(n.Sdo_Stat_, 6, IDREQSDOABORT_BIT);
    }
    if (n.Current_SDO_ != nullptr) *n.Current_SDO_ = CO_FX_PLUS_CHAN_CONFIG + 1;
    return CO_FX_PLUS_DONE;
}

}  // namespace fxp
