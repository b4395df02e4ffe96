# The pages of the scene SCENE as APP's `page` command lays them out, written to OUT: the
# scene's content as plain text, for start-up beside a pager.
execute_process(COMMAND ${APP} page --scene ${SCENE} OUTPUT_FILE ${OUT}.part
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot lay out the pages of ${SCENE}: ${failed}")
endif()
file(RENAME ${OUT}.part ${OUT})
