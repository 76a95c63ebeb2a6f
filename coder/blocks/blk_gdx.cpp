#include "blocks/blk_gdx.h"

int gdx_consumer_count = 0;
int gdx_producer_count = 0;
