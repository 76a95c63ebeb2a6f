/* Constructor and destructor tables of the download module: the loader runs the
 * entries of _ctors before the application starts and those of _dtors when it is
 * unloaded. The application needs none, so both tables hold only their end mark. */
typedef void (*VOIDFUNCPTR)(void);

VOIDFUNCPTR _ctors[] = { (VOIDFUNCPTR)0 };
VOIDFUNCPTR _dtors[] = { (VOIDFUNCPTR)0 };
