// Dead-bus closing token: of the units that want to close their breakers onto
// a dead bus segment, only the one that holds a grant from every other active
// unit of the segment may close. Grants go by priority: a unit that obtained
// the token fewer times first, then the lower node number; a unit that holds
// or outranks a requester defers its grant until it is done, and a unit that
// does not request grants every requester. The grant output follows the token:
// it falls the moment the token is released or times out, and the deferred
// grants then go out, so that at most one unit holds a grant at any moment
// and a waiting requester is served next.

#include <cstring>

#include "pmn.h"

namespace {

// Whether this unit goes before requester s: it holds the token, or it requests
// and obtained the token fewer times than s (by s's last token message), or as
// often with the lower node number.
bool outranks(const sPmnToken *t, int my, int s, uint16 s_attempts) {
    if (t->token_status == 3) return true;
    if (t->token_status != 2) return false;
    return t->my_attempts < s_attempts || (t->my_attempts == s_attempts && my < s);
}

// A unit that starts to request decides its grants again in the same step: a
// waiting unit grants every requester, but a requester it goes before gets its
// grant only once this unit is done. So no token message of the unit ever
// carries its request together with a grant to a requester it goes before, and
// two requesters never hold each other's grant.
void defer_outranked(sPmnToken *t, int my) {
    for (int n = 1; n <= 16; ++n) {
        if (!(t->reply_mask & node_or_mask[n]) || !outranks(t, my, n, t->heard_attempts[n])) continue;
        t->reply_mask &= node_and_mask[n];
        t->reply_defer[n] = 1;
    }
}

}  // namespace

extern "C" {

sPmnToken PmnToken;

void PmnTokenReset(sPmnToken *t) {
    std::memset(t, 0, sizeof *t);
    t->request_delay_t = -1;
    t->db_token_timer = -1;
    t->expected_replies = 17;
}

void clear_requests(sPmnToken *t) {
    std::memset(t->reply_defer, 0, sizeof t->reply_defer);
    std::memset(t->DeadbusRepliesIn, 0, sizeof t->DeadbusRepliesIn);
    t->token_status = 0;
    t->request_delay_t = -1;
    t->db_grant = 0;   // no token, no grant
}

void expect_replies(sPmnToken *t, int requesting) {
    t->expected_replies = 17;
    if (!requesting) return;
    // A unit that still grants someone must not take the token: the one it
    // granted may already be closing.
    const bool taken = t->reply_mask == 0;
    if (taken) {
        ++t->my_attempts;
        t->token_status = 3;
        t->db_token_timer = 4000;
    }
    std::memset(t->DeadbusRepliesIn, 0, sizeof t->DeadbusRepliesIn);
    // Still requesting, it waits for fresh grants; its own entry stays
    // granted, or the others' grants could never make the count complete.
    if (!taken && t->token_status == 2 && t->own_entry >= 1 && t->own_entry <= 16)
        t->DeadbusRepliesIn[t->own_entry] = 1;
}

void send_reply(sPmnToken *t, int node) {
    if (node < 1 || node > 16) return;
    t->deadbus_mask |= 0x01;
    t->reply_mask |= node_or_mask[node];
}

void release_token(sPmnToken *t, int how, int requesting) {
    t->token_status = 0;
    t->request_delay_t = -1;
    t->db_token_timer = -1;
    if (requesting)
        for (int n = 1; n <= 16; ++n)
            if (t->reply_defer[n]) send_reply(t, n);
    if (how == 1) t->my_attempts = 0;
    clear_requests(t);
}

void PmnTokenTimers(sPmnToken *t) {
    if (t->listened < PMN_TOKEN_LISTEN) ++t->listened;
    if (t->request_delay_t > 0) --t->request_delay_t;
    if (t->db_token_timer > 0) --t->db_token_timer;
}

int PmnTokenSlot(sPmnToken *t, int db_request, int deadbus) {
    int send = 1;
    t->bus_dead = deadbus == 1;
    if (db_request != 1) {
        // The request ended: the token is given up and the grants held back
        // go out now. The unit goes on granting the requesters while its own
        // input shows the bus dead, and tells them so as long as it grants
        // anyone, and once more when it stops.
        bool deferred = false;
        for (int n = 1; n <= 16; ++n) deferred = deferred || t->reply_defer[n] != 0;
        if (t->token_status != 0 || deferred) release_token(t, 1, 1);
        if (!t->bus_dead) t->reply_mask = 0;
        t->my_attempts = 0;
        t->db_grant = 0;
        t->deadbus_mask &= static_cast<uint16>(~0x02);
        send = t->reply_mask != 0 || (t->deadbus_mask & 0x01) != 0;
    } else if (deadbus != 1) {
        t->db_grant = 0;
        if (t->token_status != 0) release_token(t, 0, 1);
        t->deadbus_mask &= static_cast<uint16>(~0x02);
    } else if (t->token_status == 0) {
        t->token_status = 1;
        t->request_delay_t = t->my_attempts == 0 ? 1 : 25;
        t->deadbus_mask &= static_cast<uint16>(~0x02);
    } else if (t->token_status == 1) {
        t->deadbus_mask &= static_cast<uint16>(~0x02);
    } else {
        t->deadbus_mask |= 0x02;
    }
    // "Has granted" is sent while some grant stands.
    if (t->reply_mask != 0)
        t->deadbus_mask |= 0x01;
    else
        t->deadbus_mask &= static_cast<uint16>(~0x01);
    return send;
}

void PmnTokenEndOfPass(sPmnToken *t, int requesting, int my, int alone) {
    if (t->request_delay_t == 0) {
        // Before a full time-out period a unit that has heard nobody may only
        // not have heard the others yet: sets that come up together on a dead
        // bus would otherwise all close at once. Its request waits.
        if (requesting && alone && t->listened < PMN_TOKEN_LISTEN) {
            t->request_delay_t = 1;
            return;
        }
        if (requesting) {
            t->token_status = 2;
            defer_outranked(t, my);
            std::memset(t->DeadbusRepliesIn, 0, sizeof t->DeadbusRepliesIn);
            if (my >= 0 && my <= 16) t->DeadbusRepliesIn[my] = 1;
            t->own_entry = my;
            t->db_token_timer = 4000;
            if (alone) expect_replies(t, requesting);
        } else {
            t->token_status = 0;
        }
        t->request_delay_t = -1;
    }
    // A requester whose last peer on the segment fell silent is alone now:
    // nobody is left to grant it, so it takes the token as a lone unit does
    // instead of waiting out the request time-out.
    if (t->token_status == 2 && requesting && alone && t->listened >= PMN_TOKEN_LISTEN) expect_replies(t, requesting);
    // A request or a held token that times out is released: the grant
    // output falls at once and the grants held back go out, so that the
    // next requester is served.
    if (t->db_token_timer == 0) {
        t->db_token_timer = -1;
        release_token(t, 0, 1);
    }
}

void PmnTokenReceive(sPmnToken *t, int s, uint16 replies, uint16 attempts, int flags, int my, int active,
                     int requesting) {
    if (s < 1 || s > 16) return;
    const uint16 my_bit = (my >= 1 && my <= 16) ? node_or_mask[my] : 0;
    if (flags & 0x02) t->heard_attempts[s] = attempts;
    if ((flags & 0x01) && t->token_status == 2 && (replies & my_bit) && !(t->reply_mask & node_or_mask[s])) {
        t->DeadbusRepliesIn[s] = 1;
        int set = 0;
        for (int i = 0; i < 17; ++i) set += t->DeadbusRepliesIn[i] != 0;
        t->expected_replies = active - set;
        if (t->expected_replies <= 0) expect_replies(t, requesting);
        if (flags & 0x02) t->reply_defer[s] = 1;
        return;
    }
    if (!(flags & 0x02)) {
        t->reply_mask &= node_and_mask[s];   // s no longer requests
    } else if (!requesting) {
        // A unit that does not request itself grants every requester while
        // its own input shows the bus dead.
        if (t->bus_dead)
            send_reply(t, s);
        else
            t->reply_mask &= node_and_mask[s];
        t->reply_defer[s] = 0;
    } else {
        if (outranks(t, my, s, attempts)) {
            t->reply_mask &= node_and_mask[s];
            t->reply_defer[s] = 1;
        } else {
            send_reply(t, s);
            t->reply_defer[s] = 0;
        }
    }
    t->DeadbusRepliesIn[s] = 0;
}

void PmnTokenPeerData(sPmnToken *t, int s, int same_segment, int s_requests) {
    if (s < 1 || s > 16) return;
    if (!same_segment) {
        t->DeadbusRepliesIn[s] = 0;
        return;
    }
    // A unit that does not request needs no grant; the grant it gave this
    // unit, if any, stands until its token messages withdraw it.
    if (!s_requests) {
        t->reply_mask &= node_and_mask[s];
        t->reply_defer[s] = 0;
    }
}

void PmnTokenSilent(sPmnToken *t, int s, int my) {
    if (s < 1 || s > 16) return;
    t->reply_mask &= node_and_mask[s];
    t->reply_defer[s] = 0;
    // A silent unit's grant no longer counts: the count of grants is made
    // against the units that are heard.
    if (s != my) t->DeadbusRepliesIn[s] = 0;
}

void PmnTokenGrantOnly(sPmnToken *t, int s, int deadbus_now) {
    if (s < 1 || s > 16) return;
    if (deadbus_now) {
        t->reply_mask |= node_or_mask[s];
        t->deadbus_mask |= 0x01;
        t->db_token_timer = 20;
    } else {
        t->reply_mask = 0;
        t->deadbus_mask &= static_cast<uint16>(~0x03);
        t->db_token_timer = 0;
    }
}

}  // extern "C"
