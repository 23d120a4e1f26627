# Makes the manual page: help2man reads --help and --version and adds tervanok.h2m around them;
# the exit statuses that --help lists under "Exit status:" become a section of their own, as a
# manual page has them.
# Called as: cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DOUTPUT=... -DDATE_EPOCH=... -P
set(ENV{SOURCE_DATE_EPOCH} ${DATE_EPOCH})
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --source=tervanok
          "--name=heat conduction through a plane wall, keyed in and plotted"
          --include=${INCLUDE} ${PROGRAM}
  OUTPUT_VARIABLE page
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not make the manual page")
endif()
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")
# The words that --help lists under an option with a few words each (--profile's presets) come
# from help2man as paragraphs tagged with a plain word, as if they were options: they become a
# list indented under their option, a line each.
string(FIND "${page}" "\n.SH OPTIONS\n" options_start)
string(FIND "${page}" "\n.SH \"EXIT STATUS\"" options_end)
if(options_start LESS 0 OR options_end LESS options_start)
  message(FATAL_ERROR "the manual page has no OPTIONS before its EXIT STATUS")
endif()
math(EXPR options_length "${options_end} - ${options_start}")
string(SUBSTRING "${page}" 0 ${options_start} before)
string(SUBSTRING "${page}" ${options_start} ${options_length} options)
string(SUBSTRING "${page}" ${options_end} -1 after)
string(REGEX REPLACE "((\n\\.TP\n[a-z][^\n]*\n[^\n]*)+)" "\n.RS\n.PD 0\\1\n.PD\n.RE" options "${options}")
string(REGEX REPLACE "\n\\.TP\n([a-z][^\n]*)\n" "\n.TP 12\n.B \\1\n" options "${options}")
set(page "${before}${options}${after}")
file(WRITE ${OUTPUT} "${page}")
