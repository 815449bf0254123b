# cmake -DOUTPUT=file -DPARTS="a;b;c" -P JoinFiles.cmake: OUTPUT becomes the parts one after another.
file(WRITE ${OUTPUT} "")
foreach(part ${PARTS})
  file(READ ${part} text)
  file(APPEND ${OUTPUT} "${text}")
endforeach()
