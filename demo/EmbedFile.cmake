# Writes the bytes of IN as a C initializer list ("0x2d,0x2d,...") into OUT.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
file(WRITE ${OUT} "${hex}\n")
