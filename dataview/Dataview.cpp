// The dialog part of the data view joins here once it is built.
