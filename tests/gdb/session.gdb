# One debugging session, run after "target remote". Markers between the steps
# let the check tell which step printed what.
break add_twice
continue
echo MARK-pc\n
info registers pc
info symbol $pc
echo MARK-locals\n
print value
print total
next
echo MARK-after-next\n
print doubled
bt
delete 1
watch counter
continue
echo MARK-watch-done\n
delete
continue
