# cmake -DPDFTOTEXT=... -DPDF=Kelvara.pdf -P check_manual.cmake
# The built manual holds every chapter, each as a numbered heading.
set(chapters
    "Studies and chambers"
    "The chamber data form"
    "Keys of the data form"
    "Calculation"
    "Results"
    "Cool-down over more than 24 hours"
    "Printing and reports"
    "The project-manager list"
    "Statistics and group sums"
    "Defaults: Defaults_NIMBO"
    "Walls and insulation: Plinthor"
    "Products: Vintora"
    "Files of the program folder"
    "Settings"
    "Command-line tools")
if(NOT EXISTS ${PDF})
    message(FATAL_ERROR "no manual at ${PDF}")
endif()
execute_process(COMMAND ${PDFTOTEXT} -enc UTF-8 ${PDF} -
    OUTPUT_VARIABLE text
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pdftotext failed on ${PDF}: ${rc}")
endif()
# Each heading stands on a line of its own: "7. Printing and reports".
string(REGEX REPLACE "[ \t]+" " " text "\n${text}\n")
set(missing "")
set(number 0)
foreach(title IN LISTS chapters)
    math(EXPR number "${number} + 1")
    string(FIND "${text}" "\n${number}. ${title}\n" at)
    if(at EQUAL -1)
        list(APPEND missing "${number}. ${title}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "the manual lacks the chapters:\n  ${shown}")
endif()
