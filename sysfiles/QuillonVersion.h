/* Version text of the service protocol, as the controller reports it. */
#ifndef QUILLONVERSION_H
#define QUILLONVERSION_H

#define QUILLON_VERSION "QL Classic 1.00"

#endif
